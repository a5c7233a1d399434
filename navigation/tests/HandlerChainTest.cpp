#include "HandlerChain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Handlers that write their name into the log and accept when told to.
struct Probe {
    std::string name;
    std::vector<std::string>* log;
    bool accept = false;
};

void AddProbe(HandlerChain& chain, Probe& p) {
    chain.Add(&p, [&p](void*) {
        p.log->push_back(p.name);
        return p.accept ? 1 : 0;
    });
}

TEST(HandlerChainTest, EmptyChainWithoutFallbackDeclines) {
    HandlerChain chain;
    int event = 0;
    EXPECT_EQ(chain.Dispatch(&event), 0);
}

TEST(HandlerChainTest, OffersInOrderFromTheLastAcceptorAndWraps) {
    std::vector<std::string> log;
    Probe h1{"H1", &log}, h2{"H2", &log}, h3{"H3", &log};
    HandlerChain chain;
    AddProbe(chain, h3);
    AddProbe(chain, h2);
    AddProbe(chain, h1);  // front: H1, H2, H3
    int fallbackSeen = 0;
    struct Fallback : InputHandler {
        int* seen;
        explicit Fallback(int* s) : seen(s) {}
        int Handle(void*) override { ++*seen; return 7; }
    };
    chain.SetFallback(std::make_unique<Fallback>(&fallbackSeen));

    // None accepts: a broadcast, every handler once, then the fallback's answer.
    EXPECT_EQ(chain.Dispatch(nullptr), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"H1", "H2", "H3"}));
    EXPECT_EQ(fallbackSeen, 1);

    // H2 accepts; the next event goes to H2 first, then H3, then H1.
    log.clear();
    h2.accept = true;
    EXPECT_EQ(chain.Dispatch(nullptr), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"H1", "H2"}));
    h2.accept = false;
    log.clear();
    chain.Dispatch(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"H2", "H3", "H1"}));

    // A new handler is offered the next event first.
    Probe h0{"H0", &log};
    AddProbe(chain, h0);
    log.clear();
    chain.Dispatch(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"H0", "H1", "H2", "H3"}));
}

TEST(HandlerChainTest, RemoveForTakesOnlyTheFrontmostMatch) {
    std::vector<std::string> log;
    Probe x{"X", &log}, y{"Y", &log};
    HandlerChain chain;
    chain.Add(&x, [&log](void*) { log.push_back("X-back"); return 0; });
    AddProbe(chain, y);
    chain.Add(&x, [&log](void*) { log.push_back("X-front"); return 0; });
    chain.RemoveFor(&x);
    EXPECT_EQ(chain.Size(), 2u);
    chain.Dispatch(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Y", "X-back"}));
}

TEST(HandlerChainTest, HandlerMayRemoveItselfWhileHandling) {
    HandlerChain chain;
    std::vector<std::string> log;
    // The handler's own state lives in the closure: it must survive until Handle returns.
    struct Owner { std::string name = "self"; } owner;
    Probe other{"other", &log};
    AddProbe(chain, other);
    chain.Add(&owner, [&chain, &owner, &log, text = std::string("self")](void*) {
        chain.RemoveFor(&owner);
        log.push_back(text);  // reads the closure after its removal
        return 1;
    });
    EXPECT_EQ(chain.Dispatch(nullptr), 1);
    EXPECT_EQ(chain.Size(), 1u);
    log.clear();
    chain.Dispatch(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
}

}  // namespace
