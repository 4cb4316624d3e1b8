/*
 * Turns a failure reason and its arguments into one German line for the failure box. The sentences
 * stand in a table that is indexed directly by the reason's enum value, so the table's order has
 * to match the enum's. A check at compile time compares the two and stops the build when they
 * differ. The lookup then copies the sentence byte by byte and puts the arguments in place of the
 * markers %1 to %9.
 */
#include "core/engine/failure_reason_text.h"

#include <cstddef>

namespace
{
using R = FailureReason;

// The reason is stored beside its sentence for the compile-time check; the lookup itself goes by
// position and never reads it.
struct ReasonSentence
{
    FailureReason reason;
    const char* sentence;
};

// clang-format off
constexpr ReasonSentence kSentences[] = {
    {R::NotGiven,                  ""},
    {R::PictureMissing,            "Die Bilddatei existiert nicht."},
    {R::PictureNotPermitted,       "Die Bilddatei darf nicht gelesen werden."},
    {R::PictureIsFolder,           "Der Name gehört zu einem Ordner, nicht zu einem Bild."},
    {R::PictureNotReadable,        "Die Datei ist kein lesbares BMP- oder JPEG-Bild."},
    {R::PictureCannotOpen,         "Die Bilddatei lässt sich nicht öffnen: %1"},
    {R::WallpaperNotSet,           "Das Hintergrundbild ließ sich nicht setzen."},
    {R::DesktopNotServed,          "Für %1 kann Zelk kein Hintergrundbild setzen."},
    {R::NoGraphicalSession,        "%1 gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)."},
    {R::ServiceNotAvailable,       "%1 erkannt, aber %2 ist nicht verfügbar."},
    {R::ServicesNotAvailable,      "%1 erkannt, aber %2 sind nicht verfügbar."},
    {R::ServiceNotOnBus,           "%1 ist am Session-Bus nicht erreichbar."},
    {R::WallpaperRefused,          "%1 lehnt das Hintergrundbild ab: %2"},
    {R::CommandFailed,             "%1 schlug fehl: %2"},
    {R::ProgramNotStarted,         "%1 lässt sich nicht starten: %2"},
    {R::KeyNeedsUtf8,              "%1 nimmt nur UTF-8 auf, der Dateiname ist kein gültiges UTF-8."},
    {R::NoFileUri,                 "Aus dem Dateinamen lässt sich keine URI bilden: %1"},
    {R::SchemaMissing,             "Das GSettings-Schema %1 fehlt."},
    {R::SettingsInMemoryOnly,      "GSettings hält Einstellungen nur im Arbeitsspeicher; sie blieben nicht erhalten."},
    {R::DconfModuleMissing,        "GIO findet sein dconf-Modul nicht; die Einstellung käme nicht bei der Arbeitsumgebung an."},
    {R::SettingNotKept,            "Die Einstellung %1 wurde nicht gespeichert (ist der dconf-Dienst erreichbar?)."},
    {R::SettingLocked,             "Die Einstellung %1 ist gesperrt."},
    {R::BudgiePathNotShown,        "Budgie zeigt kein Bild, in dessen Pfad ein # oder % steht."},
    {R::NoSessionBusForDconf,      "Kein Session-Bus erreichbar, über den dconf die Einstellung speichern könnte."},
    {R::DconfNoAnswer,             "Der dconf-Dienst antwortet nicht innerhalb von %1 Sekunden."},
    {R::DesktopNotRunning,         "%1 --desktop läuft nicht."},
    {R::PlasmaNoAnswer,            "plasmashell antwortet nicht innerhalb von %1 Sekunden; das Bild kann später noch erscheinen."},
    {R::PlasmaNoDesktop,           "plasmashell hat keine Arbeitsfläche geladen, die das Bild zeigen könnte."},
    {R::PlasmaNotConfirmed,        "plasmashell bestätigt das Hintergrundbild nicht."},
    {R::PcmanfmNoAnswer,           "pcmanfm hat das Bild nicht innerhalb von %1 Sekunden übernommen; es kann später noch erscheinen."},
    {R::PcmanfmOtherMonitorsLater, "pcmanfm zeigt das Bild nur auf dem ersten Monitor; die übrigen zeigen es erst nach seinem nächsten Start."},
    {R::PcmanfmQtModeNotKept,      "pcmanfm-qt zeigt das Bild, behält aber seinen Modus „nur Hintergrundfarbe“: nach seinem nächsten Start fehlt das Bild. Abhilfe: in den Desktop-Einstellungen einen Bildmodus wählen."},
    {R::PcmanfmNeedsUtf8,          "pcmanfm liest für weitere Monitore nur Dateinamen in UTF-8."},
    {R::PcmanfmSettingsNotWritten, "Die Einstellungen von pcmanfm lassen sich nicht schreiben: %1"},
    {R::SwayLineBreak,             "sway kann keinen Dateinamen mit Zeilenumbruch übernehmen."},
    {R::SwaySocketUnreachable,     "Der IPC-Socket von sway ist nicht erreichbar: %1"},
    {R::SwayNoAnswer,              "sway antwortet nicht auf den Befehl für das Hintergrundbild."},
    {R::SwaybgEndedAtOnce,         "swaybg endete sofort (kein Wayland-Compositor mit Hintergrundebene?)."},
    {R::SwaybgCoveredByCompositor, "Der Compositor zeigt ein eigenes Hintergrundbild, das swaybg verdecken würde, und sein IPC-Socket ist nicht erreichbar."},
    {R::X11Unreachable,            "Der X-Server %1 ist nicht erreichbar."},
    {R::X11DrawFailed,             "Das Bild ließ sich nicht auf den Hintergrund von X11 zeichnen."},
    {R::XfceNoBackdrops,           "xfdesktop hat noch keine Hintergründe angelegt, und die Monitore sind unbekannt."},
    {R::XfconfError,               "xfconfd meldet einen Fehler: %1"},
};
// clang-format on

constexpr bool SentencesInReasonOrder()
{
    // A row left out or swapped shows up here: without the row for PictureMissing,
    // PictureNotPermitted would stand at index 1 while its own value is 2.
    for (std::size_t i = 0; i < std::size(kSentences); ++i)
    {
        if (static_cast<std::size_t>(kSentences[i].reason) != i)
            return false;
    }
    // The loop alone would accept a table that ends too early, since the rows it has still match.
    // Tying the length to XfconfError catches missing rows at the end.
    return static_cast<std::size_t>(FailureReason::XfconfError) + 1 == std::size(kSentences);
}
static_assert(SentencesInReasonOrder(), "one sentence per FailureReason, in its order");
} // namespace

std::string FailureReasonText(FailureReason reason, const std::vector<std::string>& arguments)
{
    // The index has no range check at run time: it relies on the assertion above and on `reason`
    // being a named enumerator.
    const std::string sentence = kSentences[static_cast<std::size_t>(reason)].sentence;
    // One pass, so that an argument that itself holds "%2" stays as it is.
    std::string text;
    // Going byte by byte is fine for the umlauts: in UTF-8 the bytes of a multi-byte character are
    // all above the ASCII range, so none can be mistaken for '%' or a digit.
    for (std::size_t i = 0; i < sentence.size(); ++i)
    {
        // The '\0' stands in for the character after the last one, so a '%' at the very end is
        // copied as text.
        const char next = i + 1 < sentence.size() ? sentence[i + 1] : '\0';
        // A '%' without a digit from 1 to 9 behind it is ordinary text, as in the
        // BudgiePathNotShown sentence, where a blank follows it.
        if (sentence[i] == '%' && next >= '1' && next <= '9')
        {
            // Markers count from 1 and arguments from 0: for "%2" this gives '2' - '1' = 1, the
            // second argument.
            const std::size_t index = static_cast<std::size_t>(next - '1');
            // A marker without an argument becomes nothing: ServiceNotAvailable with one argument
            // keeps its words but names no service.
            if (index < arguments.size())
                text += arguments[index];
            // Skips the digit; the loop's own step then passes on to what follows the marker.
            ++i;
            continue;
        }
        text += sentence[i];
    }
    return text;
}
