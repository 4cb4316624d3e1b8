#pragma once

/// On GTK the tray reports every single left click as a double-click, and a real double click
/// as two. This filter turns the reports back into gestures: a report that follows the previous
/// one within the double-click time belongs to the same gesture and is dropped.
class ClickGestureFilter
{
  public:
    explicit ClickGestureFilter(long doubleClickMillis) : m_windowMillis(doubleClickMillis) {}

    /// Whether a report at `nowMillis` starts a new gesture.
    bool Accept(long long nowMillis)
    {
        const bool sameGesture = m_hasLast && nowMillis - m_lastMillis <= m_windowMillis;
        m_lastMillis = nowMillis;
        m_hasLast = true;
        return !sameGesture;
    }

  private:
    long m_windowMillis;
    long long m_lastMillis = 0;
    bool m_hasLast = false;
};
