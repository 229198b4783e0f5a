// The receive path's hot loop: taking frames out of the LinkRxBuffer. A full read moves
// 2607 values in batches of 60 pairs (245-byte frames); a serial or TCP link delivers
// them in pieces, so most arrivals end inside a frame and also pay for a scan pass.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/base/crc16.h"
#include "core/link/frame.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes value_report(std::mt19937* random) {
  uint8_t payload[240];
  for (uint8_t& b : payload) b = static_cast<uint8_t>((*random)() % 0x80);
  uint8_t frame[FRAME_CAPACITY];
  const int n = frame_build(frame, FRAME_CAPACITY, 6, payload, sizeof payload);
  return Bytes(frame, frame + n);
}

void BM_Crc16Link(benchmark::State& state) {
  Bytes data(static_cast<size_t>(state.range(0)), 0x5A);
  for (auto _ : state) benchmark::DoNotOptimize(crc16_link(data.data(), static_cast<int>(data.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc16Link)->Arg(7)->Arg(245);

// Four whole 245-byte frames per arrival (a UDP burst): strict pass only.
void BM_ExtractWholeFrames(benchmark::State& state) {
  std::mt19937 random(1);
  Bytes arrival;
  for (int i = 0; i < 4; ++i) {
    const Bytes f = value_report(&random);
    arrival.insert(arrival.end(), f.begin(), f.end());
  }
  uint8_t storage[1024], out[FRAME_CAPACITY];
  ByteFifo fifo;
  byte_fifo_init(&fifo, storage, 1024, false);
  int frames = 0;
  for (auto _ : state) {
    byte_fifo_write(&fifo, arrival.data(), static_cast<int>(arrival.size()));
    frames += frame_extract_all(&fifo, out, nullptr, nullptr);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(arrival.size()));
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExtractWholeFrames);

// The same stream in 320-byte pieces (a serial poll's worth): every arrival that ends
// inside a frame runs the scan pass over the waiting bytes too.
void BM_ExtractStreamPieces(benchmark::State& state) {
  std::mt19937 random(2);
  Bytes stream;
  for (int i = 0; i < 64; ++i) {
    const Bytes f = value_report(&random);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  uint8_t storage[1024], out[FRAME_CAPACITY];
  ByteFifo fifo;
  byte_fifo_init(&fifo, storage, 1024, false);
  const size_t piece = static_cast<size_t>(state.range(0));
  int frames = 0;
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += piece) {
      const size_t n = std::min(piece, stream.size() - at);
      byte_fifo_write(&fifo, stream.data() + at, static_cast<int>(n));
      frames += frame_extract_all(&fifo, out, nullptr, nullptr);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExtractStreamPieces)->Arg(64)->Arg(320);

// Worst case of one arrival: a damaged length byte (80 FF) makes the strict pass wait,
// and the scan pass searches about 1000 waiting bytes full of sync bytes.
void BM_ExtractScanWorstCase(benchmark::State& state) {
  Bytes arrival = {0x80, 0xFF};
  while (arrival.size() < 1000) {
    arrival.push_back(0x80);
    arrival.push_back(0xF0);
  }
  uint8_t storage[1024], out[FRAME_CAPACITY];
  ByteFifo fifo;
  byte_fifo_init(&fifo, storage, 1024, false);
  for (auto _ : state) {
    byte_fifo_reset(&fifo);
    byte_fifo_write(&fifo, arrival.data(), static_cast<int>(arrival.size()));
    benchmark::DoNotOptimize(frame_extract_all(&fifo, out, nullptr, nullptr));
  }
}
BENCHMARK(BM_ExtractScanWorstCase);

}  // namespace
