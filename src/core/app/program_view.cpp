#include "core/app/program_view.h"

#include "core/toolkit_seam.h"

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
