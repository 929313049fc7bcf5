#pragma once
// A connection to the sound server on a threaded mainloop of its own, shared by the capture and
// the source list. The mainloop thread runs every libpulse callback with the loop's lock held;
// other threads take the lock (MainloopLock) around every libpulse call.
#include "platform/Handles.h"
#include "platform/Result.h"

#include <atomic>
#include <string>

class MainloopLock {
public:
    explicit MainloopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~MainloopLock() { pa_threaded_mainloop_unlock(m_loop); }
    MainloopLock(const MainloopLock&) = delete;
    MainloopLock& operator=(const MainloopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

class PulseConnection {
public:
    PulseConnection() = default;
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Starts the mainloop thread and connects without starting a server; blocks until the context
    // is ready or has failed. On failure everything is released again.
    Result open(const std::string& clientName);
    // Disconnects and joins the mainloop thread; no callback runs afterwards. Objects stay alive
    // so that the owner can drop its streams before release().
    void shutdown();
    // Frees the context and the mainloop (after shutdown(), which it runs when still needed).
    void release();

    bool isOpen() const { return m_mainloop != nullptr; }
    // True while the context is ready; turns false when the server goes away.
    bool ready() const { return m_ready.load(std::memory_order_acquire); }
    pa_threaded_mainloop* mainloop() const { return m_mainloop.get(); }
    pa_context* context() const { return m_context.get(); }
    // The context's last error as the library's text. Call with the lock held.
    std::string errorText() const;

    // Waits with the lock held until the operation has finished; false when it was cancelled
    // (connection lost) or could not be started (nullptr).
    bool wait(pa_operation* op);
    // Wakes a thread in wait() or in pa_threaded_mainloop_wait.
    static void signal(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

private:
    static void onContextState(pa_context* context, void* self);

    ThreadedMainloopPtr m_mainloop;
    ContextPtr m_context;
    std::atomic<bool> m_ready{false};
    bool m_running = false;
};
