#pragma once

#include "core/platform/pictures/decode_result.h"
#include "core/platform/pictures/decode_stop.h"
#include "core/platform/pictures/rgb_row_receiver.h"

#include <string>

/// Decodes the BMP or JPEG (told apart by content) in the open file `fd` row by row into
/// `receiver`: a JPEG at the smallest DCT scale that still covers coverWidth x coverHeight
/// (0 x 0 = full size), a BMP at full size. Rows the receiver does not want are skipped. Reads
/// with pread from the file's start, so the descriptor's offset stays where it was; the file
/// is never opened again by name. A quit signal (SIGTERM, SIGINT, SIGHUP) that comes meanwhile
/// ends the decode early with kDecodeStopped; it is held until then, and delivered (or left held
/// as the caller had it) when this returns. Fails with why the file could not be decoded.
DecodeResult StreamPicture(int fd, int coverWidth, int coverHeight, RgbRowReceiver& receiver);
