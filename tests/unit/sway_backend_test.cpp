/*
 * Checks how a path is quoted for sway and how the backend turns a reply, a missing socket or an
 * unsendable name into a WallpaperResult. The peer listens on a socket in a temporary folder and
 * serves in its own thread. A test applies a wallpaper first and only then asks for the received
 * message, because asking waits for that thread to finish.
 */
#include "core/engine/failure_reason_text.h"
#include "core/platform/desktops/wallpaper_backend_testing.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// sway needs an unprivileged user and a headless compositor, which the unit tests do not set
// up; the backend here talks to a recording peer: a UNIX socket server that speaks i3-ipc,
// keeps the command and answers like sway.

namespace
{
// Serves one message in a background thread. The received text passes to the test through the
// join, so it needs no lock.
class RecordingSwayPeer
{
  public:
    RecordingSwayPeer(const std::string& path, std::string reply) : m_reply(std::move(reply))
    {
        m_listen = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The address was zeroed and the last byte is left out of the copy, so the path stays
        // terminated; a longer one would be cut.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 4);
        // Started after listen, so a client may connect as soon as the constructor returns, even
        // before the thread reaches accept.
        m_thread = std::thread([this] { Serve(); });
    }
    ~RecordingSwayPeer()
    {
        // Wakes an accept that is still waiting, for instance when no command was ever sent;
        // without it the join would hang. The descriptor is closed only after the join, when the
        // thread can't use it any more.
        shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        close(m_listen);
    }
    // Type and payload of the last message, e.g. "0:output * bg ...".
    std::string Received()
    {
        // Waits until Serve has answered a message, so call it only after a command was sent.
        m_thread.join();
        // An empty thread takes the place of the joined one, since the destructor joins again and
        // joining a finished handle would throw.
        m_thread = std::thread([] {});
        return m_received;
    }

  private:
    // A stream socket may deliver fewer bytes than asked for, hence the loop. End of stream and
    // errors both give false.
    static bool ReadAll(int fd, char* p, std::size_t n)
    {
        while (n > 0)
        {
            ssize_t got = read(fd, p, n);
            if (got <= 0)
                return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

    void Serve()
    {
        // Answer exactly one client; Available() probes connect without sending anything.
        for (;;)
        {
            int c = accept(m_listen, nullptr, nullptr);
            if (c < 0)
                return;
            // The header is 6 bytes of magic, 4 of payload length and 4 of message type.
            char header[14];
            // A probe that closes without sending ends the read at once, and the loop goes on to
            // the next client.
            if (!ReadAll(c, header, sizeof header) || std::memcmp(header, "i3-ipc", 6) != 0)
            {
                close(c);
                continue;
            }
            std::uint32_t length = 0, type = 0;
            // Copied rather than cast, because offsets 6 and 10 are not aligned for a 32-bit
            // value. Both numbers are in the host's byte order.
            std::memcpy(&length, header + 6, 4);
            std::memcpy(&type, header + 10, 4);
            std::string payload(length, '\0');
            ReadAll(c, payload.data(), length);
            m_received = std::to_string(type) + ":" + payload;
            std::string answer(header, 6);
            // The answer repeats the request's magic and type with its own length: an 18-byte
            // reply makes 32 bytes in all.
            const std::uint32_t replyHeader[2] = {static_cast<std::uint32_t>(m_reply.size()), type};
            answer.append(reinterpret_cast<const char*>(replyHeader), sizeof replyHeader);
            answer += m_reply;
            (void)!write(c, answer.data(), answer.size());
            close(c);
            return;
        }
    }

    std::string m_reply;
    int m_listen = -1;
    std::thread m_thread;
    std::string m_received;
};
} // namespace

TEST(SwayQuoting, EscapesEverythingWordexpWouldExpand)
{
    struct Case
    {
        const char* path;
        const char* want;
    };
    // Each special character gets its own backslash inside the outer quotes, so two blanks in a
    // row stay two. The bytes of a UTF-8 letter get none.
    const Case cases[] = {
        {"/p/plain.bmp", "\"/p/plain.bmp\""},
        {"/p/we\"ird 'name.bmp", "\"/p/we\\\"ird\\ \\'name.bmp\""},
        {"/p/a  $HOME b.bmp", "\"/p/a\\ \\ \\$HOME\\ b.bmp\""},
        {"/p/x*y [1] {a,b} ~z.bmp", "\"/p/x\\*y\\ \\[1\\]\\ \\{a\\,b\\}\\ \\~z.bmp\""},
        {"/p/pic \xC3\xA4 #1.jpg", "\"/p/pic\\ \xC3\xA4\\ \\#1.jpg\""},
        {"/p/`id`;|&<>()?=%!\\.bmp", "\"/p/\\`id\\`\\;\\|\\&\\<\\>\\(\\)\\?\\=\\%\\!\\\\.bmp\""},
        {"/p/caf\xE9.bmp", "\"/p/caf\xE9.bmp\""}, // other bytes pass unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.want, QuoteForSway(c.path));
    }
}

TEST(SwayBackend, SendsRunCommandToRecordingPeer)
{
    TempDir dir;
    const std::string sock = dir / "sway-ipc.sock";
    RecordingSwayPeer peer(sock, "[ { \"success\": true } ]");
    auto backend = MakeSwayBackend(sock);
    // This check comes before the command, so the peer has to get past a silent connection first.
    ASSERT_TRUE(backend->Available());
    WallpaperResult r = backend->Apply("/p/my pic #1.bmp");
    ASSERT_TRUE(r.ok) << r.detail;
    EXPECT_EQ("0:output * bg \"/p/my\\ pic\\ \\#1.bmp\" fill", peer.Received());
}

TEST(SwayBackend, RefusalFromRecordingPeerIsCodeZeroWithItsError)
{
    TempDir dir;
    const std::string sock = dir / "sway-ipc.sock";
    RecordingSwayPeer peer(
        sock, "[{\"success\":false,\"parse_error\":false,\"error\":\"Invalid syntax\"}]");
    // The exchange itself succeeds here; the failure comes from the reply's content, and its error
    // text must reach the detail.
    WallpaperResult r = MakeSwayBackend(sock)->Apply("/p/a.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(0, r.code);
    EXPECT_NE(std::string::npos, r.detail.find("Invalid syntax")) << r.detail;
}

TEST(SwayBackend, MissingSocketIsNotAvailableAndCodeZero)
{
    TempDir dir;
    auto backend = MakeSwayBackend(dir / "gone.sock");
    EXPECT_FALSE(backend->Available());
    WallpaperResult r = backend->Apply("/p/a.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(0, r.code); // never the socket's ENOENT
}

TEST(SwayBackend, LineBreakInTheNameIsAFailureNeverSentAsACommand)
{
    // sway ends a command at a line break and would answer "success" for the cut name.
    TempDir dir;
    const std::string sock = dir / "sway-ipc.sock";
    // The peer would report success, so a failed result can't stem from its answer.
    RecordingSwayPeer peer(sock, "[{\"success\":true}]");
    WallpaperResult r = MakeSwayBackend(sock)->Apply("/p/line\nbreak.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(0, r.code);
    EXPECT_NE(std::string::npos, FailureReasonText(r).find("Zeilenumbruch"))
        << FailureReasonText(r);
}
