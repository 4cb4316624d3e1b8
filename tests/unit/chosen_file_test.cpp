/*
 * Checks how a path from a file chooser is split at its last slash into folder and name. Only an
 * absolute path that ends in a file name is accepted, and a file directly under the root keeps "/"
 * as its folder.
 */
#include "gui/folder_choice.h"

#include <gtest/gtest.h>

TEST(ChosenFile, TheFolderIsTheChosenFilesOwn)
{
    struct Case
    {
        const char* path;
        bool ok;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/home/anna/Bilder/urlaub.jpg", true, "/home/anna/Bilder", "urlaub.jpg"},
        {"/home/anna/Bilder/tief/innen/x.BMP", true, "/home/anna/Bilder/tief/innen", "x.BMP"},
        {"/bild.jpg", true, "/", "bild.jpg"},
        {"/home/anna/Über Bilder/ä ö.jpg", true, "/home/anna/Über Bilder", "ä ö.jpg"},
        {"/home/anna/.versteckt.bmp", true, "/home/anna", ".versteckt.bmp"},
        // A chooser may answer without a local path; an empty folder would be stored.
        {"", false, "", ""},
        {"bild.jpg", false, "", "bild.jpg"},
        {"/home/anna/Bilder/", false, "/home/anna/Bilder", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const ChosenFile chosen = SplitChosenFile(wxString::FromUTF8(c.path));
        EXPECT_EQ(c.ok, chosen.ok);
        // Folder and name are compared only for accepted paths; for the others just the refusal
        // counts.
        if (c.ok)
        {
            EXPECT_EQ(wxString::FromUTF8(c.folder), chosen.folder);
            EXPECT_EQ(wxString::FromUTF8(c.name), chosen.name);
        }
    }
}
