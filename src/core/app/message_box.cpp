#include "core/app/message_box.h"

#include "core/toolkit_seam.h"

#include <utility>

namespace
{
MessageBoxShower installedShower = nullptr;
std::vector<MessageBoxRequest> kept;
} // namespace

void ShowMessageBoxesWith(MessageBoxShower shower)
{
    installedShower = shower;
}

void ShowMessageBox(const wxString& text, const wxString& caption, long style)
{
    if (installedShower)
        installedShower({text, caption, style});
    else
        kept.push_back({text, caption, style});
}

std::vector<MessageBoxRequest> TakeKeptMessageBoxes()
{
    return std::exchange(kept, {});
}

bool HasKeptMessageBoxes()
{
    return !kept.empty();
}
