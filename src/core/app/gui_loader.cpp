/*
 * Finds the gui module by the running program's own folder, loads it and hands control to its
 * entry function, whose result becomes the exit code. Errors are gathered per candidate and
 * printed together when none could be entered.
 */
#include "core/app/gui_loader.h"

#include "core/app/command_line.h"

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef ZELK_GUI_MODULE_DIR
#define ZELK_GUI_MODULE_DIR "../lib/zelk"
#endif

namespace
{
// The folder of the running program, from the kernel rather than argv[0] or the environment,
// so that nothing outside decides which code is loaded.
std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no terminating zero, so the text is built from the returned length.
    if (length <= 0)
        return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}
} // namespace

int RunGui(CommandLineArguments& arguments, GuiRun run)
{
    const std::string folder = ProgramFolder();
    const std::vector<std::string> candidates = {
        folder + "/" + kGuiModuleName, folder + "/" + ZELK_GUI_MODULE_DIR + "/" + kGuiModuleName};
    std::string errors;
    for (const std::string& candidate : candidates)
    {
        // A missing file is passed over without an error text, which is why an empty list is
        // reported as "(not found)".
        if (access(candidate.c_str(), F_OK) != 0)
            continue;
        // RTLD_NOW resolves the module's functions here, so an unresolved one fails the load with
        // a message instead of ending the program later.
        if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
        {
            auto entry = reinterpret_cast<GuiEntry>(dlsym(module, kGuiEntryName));
            if (entry)
                return entry(arguments.Count(), arguments.Values(), run);
        }
        // Reached when either dlopen or dlsym failed; dlerror describes the latest failure.
        errors += std::string("\n  ") + dlerror();
    }
    std::fprintf(stderr, "zelk: cannot load %s from %s%s\n", kGuiModuleName, folder.c_str(),
                 errors.empty() ? " (not found)" : errors.c_str());
    return 1;
}
