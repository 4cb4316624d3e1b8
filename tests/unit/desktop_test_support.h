#pragma once

#include <cstdint>
#include <string>

// Helpers for the tests that talk to real desktop services: a scratch directory, test pictures,
// and a private D-Bus session bus with its own HOME, so no test touches the user's settings.

/// A fresh directory under /tmp, removed with its contents at the end of the scope.
class ScratchDir
{
  public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

/// Writes a 64x48 BMP of one colour (0xRRGGBB) to `path`.
void WriteSolidBmp(const std::string& path, std::uint32_t rgb);

/// Reads a whole file ("" if it cannot be read).
std::string ReadTextFile(const std::string& path);

/// Starts, once per test process, a private session bus (dbus-daemon) with HOME,
/// XDG_CONFIG_HOME, XDG_RUNTIME_DIR and XDG_CACHE_HOME pointing into a scratch directory, and
/// exports its address. Services the bus activates (dconf-service, xfconfd) inherit that
/// environment. Stopped when the test program ends. Returns false if dbus-daemon is missing.
bool EnsurePrivateSessionBus();

/// The scratch HOME of the private session (valid after EnsurePrivateSessionBus).
std::string PrivateHome();

/// Starts a private Xvfb and exports DISPLAY; stopped at the end of the scope.
class PrivateXServer
{
  public:
    PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer();
    bool Running() const { return m_pid > 0; }
    /// The colour (0xRRGGBB) of the screen at (x, y), read back from the server; -1 on error.
    long PixelAt(int x, int y) const;

  private:
    int m_pid = -1;
};
