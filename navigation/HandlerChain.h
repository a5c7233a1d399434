#pragma once
// A chain of input handlers: an event is offered to the handlers one after the other until one
// accepts it. The chain remembers the handler that accepted last and offers the next event to
// it first, so a route point that took a button-down keeps getting the following events. When
// every handler declines, each has seen the event once (a broadcast) and the fallback, if any,
// answers.
//
// Events are passed untyped: each chain carries one event kind, and its handlers agree on it.
// Handlers belong to the chain, which deletes them when they are removed or the chain is
// cleared. A handler may remove itself (and the object it serves) while handling an event:
// the chain does not touch it again in that dispatch.

#include <functional>
#include <list>
#include <memory>

class InputHandler {
public:
    virtual ~InputHandler() = default;
    /// Non-zero when the handler accepted (consumed) the event.
    virtual int Handle(void* event) { (void)event; return 0; }
    /// True when the handler belongs to owner.
    virtual bool Matches(const void* owner) const { (void)owner; return false; }
};

/// A handler bound to one operation of one owner object.
class BoundInputHandler : public InputHandler {
public:
    BoundInputHandler(const void* owner, std::function<int(void*)> call)
        : m_owner(owner), m_call(std::move(call)) {}
    int Handle(void* event) override { return m_call(event); }
    bool Matches(const void* owner) const override { return owner == m_owner; }

private:
    const void* m_owner;
    std::function<int(void*)> m_call;
};

class HandlerChain {
public:
    HandlerChain() = default;
    ~HandlerChain() { Clear(); }
    HandlerChain(const HandlerChain&) = delete;
    HandlerChain& operator=(const HandlerChain&) = delete;

    /// Puts the handler at the front and makes it the one offered the next event first.
    void Add(std::unique_ptr<InputHandler> handler);
    /// Shorthand for a BoundInputHandler.
    void Add(const void* owner, std::function<int(void*)> call);
    /// Offers the event as described above; 1 when a handler accepted it, else the fallback's
    /// answer (0 without one).
    int Dispatch(void* event);
    /// Removes and deletes the first handler (from the front) that belongs to owner; the first
    /// handler then becomes the one offered first. Safe from inside that handler's Handle.
    void RemoveFor(const void* owner);
    /// Deletes every handler and the fallback.
    void Clear();
    void SetFallback(std::unique_ptr<InputHandler> fallback) { m_fallback = std::move(fallback); }

    bool Empty() const { return m_handlers.empty(); }
    std::size_t Size() const { return m_handlers.size(); }

private:
    using List = std::list<std::unique_ptr<InputHandler>>;
    List m_handlers;
    List::iterator m_current = m_handlers.end();
    std::unique_ptr<InputHandler> m_fallback;
    // While a handler runs it is parked here when it removes itself, so it is deleted only
    // after its Handle has returned.
    int m_dispatching = 0;
    std::list<std::unique_ptr<InputHandler>> m_removed;
};
