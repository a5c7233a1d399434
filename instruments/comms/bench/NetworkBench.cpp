// The round trip of one request between two PCs over loopback TCP, and how many two-boat
// telemetry frames the decoder takes a second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>

#include "TcpClient.h"
#include "TcpSession.h"
#include "TwoBoatLink.h"
#include "VTCPServer.h"

namespace {

// A served connection without instruments: "Z" is answered at once, as every request is once
// its work is done, so the time is the message layer's and the loopback's.
void BM_TcpRequestRoundTrip(benchmark::State& state) {
    VTCPServer server;
    if (server.Listen(0, "127.0.0.1") != 1) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    std::thread serve([&server] {
        const int fd = server.Accept();
        if (fd < 0) return;
        TcpSession session;
        session.Attach(fd, nullptr, nullptr, nullptr);
        session.Run();
    });
    TcpClient client;
    char answer[TcpSocket::kBufferSize];
    if (client.Create(server.BoundPort(), "127.0.0.1") != 1 || client.Connect() != 1 ||
        client.ReceiveMessage(answer, 2000) <= 0) {
        state.SkipWithError("cannot connect");
    } else {
        for (auto _ : state) {
            client.SendMessage("Z");
            benchmark::DoNotOptimize(client.ReceiveMessage(answer, 2000));
        }
    }
    client.Close();
    server.Stop();
    serve.join();
}
BENCHMARK(BM_TcpRequestRoundTrip)->UseRealTime();

void BM_TelemetryFrameDecode(benchmark::State& state) {
    std::string frames[8];
    for (int i = 0; i < 8; ++i) {
        const float value = 6.5f + static_cast<float>(i) * 1.37f;
        uint8_t payload[4];
        std::memcpy(payload, &value, 4);
        frames[i] = TwoBoatLink::EncodeFrame(i, payload, 4);
    }
    std::size_t n = 0;
    for (auto _ : state) {
        const std::string& f = frames[n++ & 7];
        benchmark::DoNotOptimize(TwoBoatLink::DecodeFrame(f.c_str(), static_cast<int>(f.size())));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_TelemetryFrameDecode);

} // namespace
