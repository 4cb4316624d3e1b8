#pragma once

#include <gio/gio.h>
#include <string>

/// Answers org.freedesktop.DBus.Properties Get and GetAll for one interface of one exported
/// object on the connection's own worker thread, from the values last published. GDBus would
/// hand each such call to the main loop of the thread that exported the object and build the
/// reply there property by property: a wake-up of that thread, and of all the toolkit's idle
/// work after it, for every read. Tray hosts read all properties of an item each time it
/// announces a new tooltip, once a second while a countdown runs.
///
/// Calls it cannot answer (before the first Publish, a property not published, another
/// interface or object) pass on to the object's own handlers. Publish before signalling a
/// change: a host that reads in answer to the signal then gets the new values.
class DbusPropertyAnswers
{
  public:
    DbusPropertyAnswers(GDBusConnection* bus, std::string path, std::string interface);
    ~DbusPropertyAnswers();
    DbusPropertyAnswers(const DbusPropertyAnswers&) = delete;
    DbusPropertyAnswers& operator=(const DbusPropertyAnswers&) = delete;

    /// The values of all the interface's properties from now on: an a{sv} (a floating
    /// reference is taken over).
    void Publish(GVariant* properties);

    struct Shared; // with the worker thread, freed once the filter is gone

  private:
    GDBusConnection* m_bus;
    Shared* m_shared;
    guint m_filter;
};
