#include "core/platform/desktops/wallpaper_backend_testing.h"
#include "core/platform/system/full_io.h"
#include "core/platform/system/posix_owners.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// sway IPC: "i3-ipc", payload length and message type (native byte order), payload. The reply
// has the same header followed by JSON, e.g. [{"success":true}].

namespace
{
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kRunCommand = 0;
constexpr std::size_t kHeaderSize = sizeof kMagic + 2 * sizeof(std::uint32_t);
constexpr std::uint32_t kMaxReply = 1 << 20;
constexpr int kTimeoutSeconds = 5;

UniqueFd NewSocket()
{
    return UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

// The text of the first "error" member of a reply such as [{"success":false,"error":"..."}].
std::string ErrorText(const std::string& reply)
{
    std::size_t key = reply.find("\"error\"");
    std::size_t open = key == std::string::npos ? key : reply.find('"', key + 7);
    if (open == std::string::npos)
        return reply;
    std::string text;
    for (std::size_t i = open + 1; i < reply.size() && reply[i] != '"'; ++i)
    {
        if (reply[i] == '\\' && i + 1 < reply.size())
            ++i;
        text += reply[i];
    }
    return text;
}

// Every command of the reply must have succeeded; whitespace in the JSON is allowed.
bool AllSucceeded(const std::string& reply)
{
    std::string compact;
    for (char c : reply)
    {
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
            compact += c;
    }
    return compact.find("\"success\":true") != std::string::npos &&
           compact.find("\"success\":false") == std::string::npos;
}

class SwayBackend final : public WallpaperBackend
{
  public:
    SwayBackend(std::string socketPath, std::vector<int> coveringSwaybgs)
        : WallpaperBackend(BackendKind::Sway), m_socketPath(std::move(socketPath)),
          m_coveringSwaybgs(std::move(coveringSwaybgs))
    {
    }

    bool Available() override
    {
        const UniqueFd s = NewSocket();
        return Connect(s);
    }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        // sway ends a command at a line break, wherever it stands: such a name would arrive
        // cut in two, and sway would still answer "success".
        if (absolutePath.find('\n') != std::string::npos)
            return Fail("a line break in the file name cannot be passed in a sway command",
                        FailureReason::SwayLineBreak);
        const UniqueFd s = NewSocket();
        if (!Connect(s))
        {
            const std::string error = std::strerror(errno);
            return Fail("cannot connect to " + m_socketPath + ": " + error,
                        FailureReason::SwaySocketUnreachable, {error});
        }
        const std::string command = "output * bg " + QuoteForSway(absolutePath) + " fill";
        std::string message(kMagic, sizeof kMagic);
        const std::uint32_t header[2] = {static_cast<std::uint32_t>(command.size()), kRunCommand};
        message.append(reinterpret_cast<const char*>(header), sizeof header);
        message += command;
        if (!WriteAll(s.Get(), message.data(), message.size()))
            return NoAnswer(std::string("cannot send the command: ") + std::strerror(errno));

        char replyHeader[kHeaderSize];
        if (!ReadExactly(s.Get(), replyHeader, sizeof replyHeader) ||
            std::memcmp(replyHeader, kMagic, sizeof kMagic) != 0)
            return NoAnswer("no valid reply");
        std::uint32_t length = 0;
        std::memcpy(&length, replyHeader + sizeof kMagic, sizeof length);
        if (length > kMaxReply)
            return NoAnswer("reply too long");
        std::string reply(length, '\0');
        if (!ReadExactly(s.Get(), reply.data(), reply.size()))
            return NoAnswer("reply cut short");
        // sway 1.7 reports success even for a missing file; the file was checked before.
        if (!AllSucceeded(reply))
            return Fail("sway refused \"output * bg\": " + ErrorText(reply),
                        FailureReason::WallpaperRefused, {"sway", ErrorText(reply)});
        // A swaybg left running by a change made without sway's socket lies above the one
        // sway starts now and would keep showing the old picture.
        for (int pid : m_coveringSwaybgs)
            kill(pid, SIGTERM);
        return WallpaperResult::Success();
    }

  private:
    bool Connect(const UniqueFd& s) const
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (s.Get() < 0 || m_socketPath.empty() || m_socketPath.size() >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
        // A compositor that hangs must not hang the program.
        timeval timeout{kTimeoutSeconds, 0};
        setsockopt(s.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(s.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        return connect(s.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    }

    static WallpaperResult Fail(const std::string& why, FailureReason reason,
                                std::vector<std::string> arguments = {})
    {
        return WallpaperResult::Failure(0, "sway IPC: " + why, reason, std::move(arguments));
    }

    static WallpaperResult NoAnswer(const std::string& why)
    {
        return Fail(why, FailureReason::SwayNoAnswer);
    }

    std::string m_socketPath;
    std::vector<int> m_coveringSwaybgs;
};
} // namespace

std::string QuoteForSway(const std::string& path)
{
    // sway joins the arguments and expands them with wordexp(): quotes, $VAR, ~, globs and
    // spaces would all change the path. A backslash before every such ASCII character inside
    // double quotes keeps it literal; bytes of other characters pass unchanged.
    static const char kSpecial[] = " \t\n'\"\\$`|&;<>(){}[]*?~#=%!,";
    std::string quoted = "\"";
    for (char c : path)
    {
        if (c != '\0' && std::strchr(kSpecial, c))
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::unique_ptr<WallpaperBackend> MakeSwayBackend(std::string socketPath,
                                                  std::vector<int> coveringSwaybgs)
{
    return std::make_unique<SwayBackend>(std::move(socketPath), std::move(coveringSwaybgs));
}
