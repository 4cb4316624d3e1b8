/* The floor for building the picture list: a plain recursive readdir walk that takes the file
 * type from the directory entry (no stat) and keeps the paths ending in .jpg or .bmp (any case).
 * Prints the number of pictures found, so that the harness can check both walks agree. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

struct PathList
{
    char** items;
    size_t count;
    size_t capacity;
};

static void Keep(struct PathList* list, const char* path)
{
    if (list->count == list->capacity)
    {
        list->capacity = list->capacity ? list->capacity * 2 : 1024;
        list->items = realloc(list->items, list->capacity * sizeof *list->items);
        if (!list->items)
            abort();
    }
    list->items[list->count++] = strdup(path);
}

static int IsPicture(const char* name)
{
    const size_t length = strlen(name);
    return length >= 4 && (strcasecmp(name + length - 4, ".jpg") == 0 ||
                           strcasecmp(name + length - 4, ".bmp") == 0);
}

static void Walk(const char* folder, struct PathList* list)
{
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    char path[4096];
    const struct dirent* entry;
    while ((entry = readdir(dir)) != NULL)
    {
        if (entry->d_name[0] == '.')
            continue;
        snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        if (entry->d_type == DT_DIR)
            Walk(path, list);
        else if (entry->d_type == DT_REG && IsPicture(entry->d_name))
            Keep(list, path);
    }
    closedir(dir);
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    struct PathList list = {NULL, 0, 0};
    Walk(argv[1], &list);
    printf("%zu\n", list.count);
    for (size_t i = 0; i < list.count; ++i)
        free(list.items[i]);
    free(list.items);
    return 0;
}
