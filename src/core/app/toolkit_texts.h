#pragma once

/// From now on the texts the toolkit writes itself (the usage text's "Verwendung:", the
/// parser's complaints, its file and log messages, the labels of its dialogs) come from its
/// German catalogue, whatever the user's locale: every text of the program is German. Loads the
/// catalogue once; where it is not installed (Debian: wx3.2-i18n) the toolkit stays English and
/// the program works as before. Returns whether the catalogue was found.
bool UseGermanToolkitTexts();
