/*
 * Turns the asynchronous libpulse context into blocking calls on a threaded mainloop. open()
 * creates the mainloop and context, registers onContextState, starts the loop thread, then
 * connects under the loop lock and sleeps on the loop's condition until onContextState signals a
 * state change. wait() blocks on one operation the same way through signalLoop. release() runs
 * shutdown() before freeing the context and the mainloop.
 */
#include "platform/PulseConnection.h"

#include <pulse/error.h>

namespace {
void signalLoop(pa_operation*, void* loop) {
    PulseConnection::signal(static_cast<pa_threaded_mainloop*>(loop));
}
} // namespace

PulseConnection::~PulseConnection() {
    release();
}

void PulseConnection::onContextState(pa_context* context, void* self) {
    auto* connection = static_cast<PulseConnection*>(self);
    // Any state other than READY, including connecting, failed and terminated, stores false; the
    // release store pairs with the acquire load in ready().
    connection->m_ready.store(pa_context_get_state(context) == PA_CONTEXT_READY, std::memory_order_release);
    signal(connection->m_mainloop.get());
}

Result PulseConnection::open(const std::string& clientName) {
    release();
    m_mainloop.reset(pa_threaded_mainloop_new());
    if (!m_mainloop) return Result::failure("Cannot create the sound server main loop");
    m_context.reset(pa_context_new(pa_threaded_mainloop_get_api(m_mainloop.get()), clientName.c_str()));
    if (!m_context) {
        release();
        return Result::failure("Cannot create the sound server context");
    }
    // Registered before the loop starts and before connecting, so no state change goes unseen.
    pa_context_set_state_callback(m_context.get(), &PulseConnection::onContextState, this);
    if (pa_threaded_mainloop_start(m_mainloop.get()) < 0) {
        release();
        return Result::failure("Cannot start the sound server main loop");
    }
    m_running = true;

    std::string error;
    {
        MainloopLock lock(m_mainloop.get());
        if (pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            error = errorText();
        } else {
            for (;;) {
                const pa_context_state_t state = pa_context_get_state(m_context.get());
                if (state == PA_CONTEXT_READY) break;
                if (!PA_CONTEXT_IS_GOOD(state)) {
                    error = errorText();
                    break;
                }
                pa_threaded_mainloop_wait(m_mainloop.get());
            }
        }
    }
    // The release comes after the lock's scope has closed, because shutdown() stops the loop
    // thread, which must not happen with the lock held.
    if (!error.empty()) {
        release();
        return Result::failure("Cannot connect to the sound server", error);
    }
    return Result::success();
}

void PulseConnection::shutdown() {
    if (!m_running) return;
    {
        MainloopLock lock(m_mainloop.get());
        pa_context_set_state_callback(m_context.get(), nullptr, nullptr);
        pa_context_disconnect(m_context.get());
    }
    // Joins the loop thread; it must not hold the lock here.
    pa_threaded_mainloop_stop(m_mainloop.get());
    m_running = false;
    m_ready.store(false, std::memory_order_release);
}

void PulseConnection::release() {
    shutdown();
    m_context.reset();
    m_mainloop.reset();
}

std::string PulseConnection::errorText() const {
    return pa_strerror(pa_context_errno(m_context.get()));
}

bool PulseConnection::wait(pa_operation* op) {
    if (!op) return false;
    OperationPtr hold(op);
    // The callback gets the mainloop, not this object; the loop re-tests the state after each
    // wake, so wakes for other reasons are harmless.
    pa_operation_set_state_callback(op, signalLoop, m_mainloop.get());
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(m_mainloop.get());
    pa_operation_set_state_callback(op, nullptr, nullptr);
    return pa_operation_get_state(op) == PA_OPERATION_DONE;
}
