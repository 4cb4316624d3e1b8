/*
 * Passes setting values from callers to one worker thread through a list guarded by a mutex. Store
 * adds or overwrites an entry and wakes the worker, which takes the whole list and saves it. The
 * destructor only raises a flag and joins, so it can block for as long as the last save takes.
 */
#include "core/app/background_saves.h"

#include <algorithm>

BackgroundSaves::BackgroundSaves(Save save) : m_save(std::move(save))
{
    // Started last: it uses the members above.
    m_thread = std::thread([this] { Run(); });
}

BackgroundSaves::~BackgroundSaves()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BackgroundSaves::Store(std::wstring key, std::wstring value)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A replaced value keeps its key's place: with a=1, b=2 waiting, storing a=3 leaves a=3,
        // b=2.
        const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                       [&](const SettingValue& v) { return v.first == key; });
        if (same != m_waiting.end())
            same->second = std::move(value);
        else
            m_waiting.emplace_back(std::move(key), std::move(value));
    }
    m_changed.notify_all();
}

void BackgroundSaves::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_ending || !m_waiting.empty(); });
        if (m_waiting.empty())
            return; // ending, and nothing is left to save
        std::vector<SettingValue> values = std::move(m_waiting);
        m_waiting.clear();
        // Released during the save so that Store never waits for the file. A value stored
        // meanwhile is found by the wait's condition on the next pass, even though its
        // notification came while nobody was waiting.
        lock.unlock();
        m_save(values);
        lock.lock();
    }
}
