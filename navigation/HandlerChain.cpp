/*
 * Implements the chain's dispatch loop and its removal paths, which work together through a
 * dispatch depth counter. While any Dispatch is running, a removed handler is moved to a parking
 * list instead of being destroyed, and the outermost Dispatch empties that list before it returns.
 */
#include "HandlerChain.h"

void HandlerChain::Add(std::unique_ptr<InputHandler> handler) {
    m_handlers.push_front(std::move(handler));
    m_current = m_handlers.begin();
}

void HandlerChain::Add(const void* owner, std::function<int(void*)> call) {
    Add(std::make_unique<BoundInputHandler>(owner, std::move(call)));
}

int HandlerChain::Dispatch(void* event) {
    int result = 0;
    if (!m_handlers.empty()) {
        ++m_dispatching;
        // Clear leaves the cursor at end, so dispatch starts again from the front.
        if (m_current == m_handlers.end()) m_current = m_handlers.begin();
        const InputHandler* start = m_current->get();
        for (;;) {
            const std::size_t before = m_removed.size();
            if ((*m_current)->Handle(event) != 0) {
                result = 1;
                break;
            }
            // A removal resets the cursor to the front under the loop, so the broadcast stops here
            // instead of walking on from there.
            if (m_removed.size() != before || m_handlers.empty()) break;  // removed while declining
            if (++m_current == m_handlers.end()) m_current = m_handlers.begin();
            // Back at the first handler offered, which means every handler declined.
            if (m_current->get() == start) break;
        }
        if (--m_dispatching == 0) m_removed.clear();
    }
    if (result != 0) return 1;
    return m_fallback ? m_fallback->Handle(event) : 0;
}

void HandlerChain::RemoveFor(const void* owner) {
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        if (!(*it)->Matches(owner)) continue;
        if (m_dispatching != 0) m_removed.push_back(std::move(*it));
        m_handlers.erase(it);
        m_current = m_handlers.begin();
        return;
    }
}

void HandlerChain::Clear() {
    while (!m_handlers.empty()) {
        if (m_dispatching != 0) m_removed.push_back(std::move(m_handlers.front()));
        m_handlers.pop_front();
    }
    m_current = m_handlers.end();
    m_fallback.reset();
}
