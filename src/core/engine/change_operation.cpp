/*
 * Runs one picture change step by step: the folder must open, its list must hold a picture, an
 * index is chosen and the setter gets that path, and the first step that fails sets the status and
 * returns with the later fields still at their defaults.
 */
#include "core/engine/change_operation.h"

#include "core/engine/failure_reason_text.h"
#include "core/engine/picture_choice.h"
#include "core/engine/picture_list.h"

ChangeOutcome RunChange(const ChangeRequest& request, RandomSource& random,
                        const WallpaperSetter& setWallpaper)
{
    ChangeOutcome outcome;
    // ListPictures returns an empty list for a folder it cannot open too, so this check is what
    // tells FolderNotOpened from NoPictures.
    if (!FolderOpens(request.folder))
    {
        outcome.status = ChangeStatus::FolderNotOpened;
        return outcome;
    }
    const std::vector<std::string> pictures =
        ListPictures(request.folder, request.includeSubDirs, request.allowJpg);
    outcome.count = static_cast<int>(pictures.size());
    if (pictures.empty())
    {
        outcome.status = ChangeStatus::NoPictures;
        return outcome;
    }
    outcome.number = ChoosePictureNumber(request.number, JoinPath(request.folder, request.fileName),
                                         pictures, request.lastNumber, random);
    outcome.path = pictures[outcome.number];

    const WallpaperResult result = setWallpaper(outcome.path);
    if (!result.ok)
    {
        outcome.status = ChangeStatus::ApplyFailed;
        outcome.errorCode = result.code;
        outcome.detail = result.detail;
        outcome.reason = FailureReasonText(result);
        return outcome;
    }
    outcome.status = ChangeStatus::Applied;
    return outcome;
}
