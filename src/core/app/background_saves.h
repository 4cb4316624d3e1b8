#pragma once

// Saving settings on a thread of their own: a save waits for the settings file's lock, which
// another instance, stopped while it holds it, can keep for seconds. The window's thread must
// never wait for that.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// A key and the text to store for it.
using SettingValue = std::pair<std::wstring, std::wstring>;

/// Stores values on one thread of its own, in the order they were given: each waiting value is
/// kept until it is saved, a newer value of a key replaces one still waiting, and all values
/// waiting when the thread is free go into the file in one update.
class BackgroundSaves
{
  public:
    /// Writes the values into the file, or reports why not; runs on the saver's thread.
    using Save = std::function<void(const std::vector<SettingValue>& values)>;

    explicit BackgroundSaves(Save save);
    /// Finishes the saves still waiting, then ends the thread.
    ~BackgroundSaves();
    BackgroundSaves(const BackgroundSaves&) = delete;
    BackgroundSaves& operator=(const BackgroundSaves&) = delete;

    /// Hands a value over and returns at once.
    void Store(std::wstring key, std::wstring value);

  private:
    void Run();

    Save m_save;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SettingValue> m_waiting;
    bool m_ending = false;
    std::thread m_thread;
};
