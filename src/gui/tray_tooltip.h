#pragma once

#include <string>
#include <vector>
#include <wx/string.h>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkTooltip GtkTooltip;

/// The tray windows GTK has made for status icons (XEmbed plugs), one per icon. Compared before
/// and after an icon is made, they tell which window is that icon's.
std::vector<GtkWidget*> ListTrayWindows();

/// The tooltip of the program's icon in an XEmbed tray. It always shows the current text and
/// stays on the screen, at no cost while it is closed:
/// - the tooltip is a window of our own that GTK opens, places and closes as it does its own
///   tooltips (it asks for the content each time it is about to open it);
/// - a new text goes straight into the open tooltip; where it changes the tooltip's size, the
///   tooltip is placed anew for that size, as GTK would place it, so it never grows past the
///   screen's edge or over the icon;
/// - while the tooltip is closed a new text is only kept: nothing is drawn and nothing is asked
///   of the X server, which keeps the once-a-second countdown cheap.
class TrayTooltip
{
  public:
    TrayTooltip() = default;
    ~TrayTooltip();
    TrayTooltip(const TrayTooltip&) = delete;
    TrayTooltip& operator=(const TrayTooltip&) = delete;

    /// Takes over the tooltip of `trayWindow` (from ListTrayWindows; null attaches nothing).
    void Attach(GtkWidget* trayWindow);
    /// Whether a tray window is attached and still exists.
    bool IsAttached() const { return m_tray != nullptr; }

    /// The text the tooltip shows from now on, open or the next time it opens.
    void SetText(const wxString& text);
    /// Whether the tooltip is open on the screen.
    bool IsOpen() const;

  private:
    static int OnQueryTooltip(GtkWidget* tray, int x, int y, int keyboardMode, GtkTooltip* tooltip,
                              void* self);
    static void OnWindowMapped(void* self);
    void Detach();
    // Puts the current text into the label; returns whether the tooltip's size changes.
    bool FitText();
    // Sizes the open tooltip to its text and places it below (or above) the icon, on the screen.
    void PlaceAtIcon();

    GtkWidget* m_tray = nullptr;   // not owned; set to null by GTK when the window goes
    GtkWidget* m_window = nullptr; // owned: destroyed by Detach
    GtkWidget* m_label = nullptr;  // belongs to m_window
    unsigned long m_queryHandler = 0;
    unsigned long m_mapHandler = 0;
    std::string m_text; // UTF-8
};
