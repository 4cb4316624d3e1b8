/*
 * Keeps one view pointer, not owned; each registration replaces the last.
 */
#include "core/app/program_view.h"

namespace
{
ProgramView* registeredView = nullptr;
} // namespace

void ShowProgramIn(ProgramView* view)
{
    registeredView = view;
}

ProgramView* RegisteredProgramView()
{
    return registeredView;
}
