// The document model at the editor's largest size, 32 MiB with emoji:
// - typing: 10,000 one-character transactions at random places, beside the
//   same insertions into a std::string (the memmove floor at this size);
// - opening the document;
// - a snapshot, and a snapshot followed by one transaction (the copy on
//   write must copy a path, not the text);
// - a UTF-16 offset to a character index, beside a linear scan.
#include "zox_piece_document_editor/document/document.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using zox_piece_document_editor::Document;
using zox_piece_document_editor::Rope;
using zox_piece_document_editor::Transaction;

constexpr std::size_t kSize = 32u << 20;
constexpr int kTransactions = 10'000;

// Lines of 80 bytes: ASCII with an emoji and an accented letter in each.
const std::string &text_32mib() {
    static const std::string text = [] {
        const std::string line = std::string(30, 'a') + "\xF0\x9F\x98\x80" + std::string(30, 'b') +
                                 "\xC3\xA9" + std::string(13, 'c') + "\n";
        std::string out;
        out.reserve(kSize);
        while (out.size() + line.size() <= kSize)
            out += line;
        out.append(kSize - out.size(), 'd');
        return out;
    }();
    return text;
}

const Document &document_32mib() {
    static const Document doc(text_32mib());
    return doc;
}

// The same typing as the page reports it (UTF-16 offsets) and as byte
// offsets into a plain string.
struct Typing {
    std::vector<Transaction> transactions;
    std::vector<std::pair<std::size_t, std::string>> byte_edits;
};

const Typing &typing() {
    static const Typing typing = [] {
        Typing out;
        std::mt19937_64 rng(31);
        const char *typed[] = {"x", "\n", "\xC3\xA9", "\xF0\x9F\x98\x80"};
        Rope rope = document_32mib().rope();
        for (int i = 0; i < kTransactions; ++i) {
            std::size_t at = std::uniform_int_distribution<std::size_t>(0, rope.chars())(rng);
            std::string text = typed[i % 4];
            out.transactions.push_back({static_cast<std::uint64_t>(i + 1),
                                        {{rope.utf16_of_char(at), rope.utf16_of_char(at), text}}});
            out.byte_edits.emplace_back(rope.byte_of_char(at), text);
            rope.replace(at, at, text);
        }
        return out;
    }();
    return typing;
}

void BM_typing_32mib(benchmark::State &state) {
    const Typing &t = typing();
    for (auto _ : state) {
        Document doc = document_32mib();
        for (const auto &transaction : t.transactions) {
            bool applied = doc.apply(transaction.revision, std::span(&transaction, 1));
            benchmark::DoNotOptimize(applied);
        }
        if (doc.revision() != kTransactions)
            state.SkipWithError("a transaction was refused");
    }
    state.counters["ns_per_transaction"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTransactions * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_typing_32mib)->Unit(benchmark::kMillisecond);

void BM_typing_32mib_std_string(benchmark::State &state) {
    const Typing &t = typing();
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = text_32mib();
        text.reserve(kSize + 4 * kTransactions);
        state.ResumeTiming();
        for (const auto &[at, typed] : t.byte_edits)
            text.insert(at, typed);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["ns_per_transaction"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTransactions * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_typing_32mib_std_string)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening: the UTF-8 check, the line-end scan and cutting into chunks.
void BM_new_32mib(benchmark::State &state) {
    const std::string &text = text_32mib();
    for (auto _ : state) {
        Document doc(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_new_32mib)->Unit(benchmark::kMillisecond);

void BM_snapshot_32mib(benchmark::State &state) {
    const Document &doc = document_32mib();
    for (auto _ : state) {
        auto snapshot = doc.snapshot();
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_snapshot_32mib);

// A snapshot kept while the document takes one more keystroke.
void BM_snapshot_then_transaction_32mib(benchmark::State &state) {
    const Typing &t = typing();
    Document doc = document_32mib();
    std::size_t i = 0;
    for (auto _ : state) {
        auto snapshot = doc.snapshot();
        const Transaction &transaction = t.transactions[i];
        bool applied = doc.apply(transaction.revision, std::span(&transaction, 1));
        benchmark::DoNotOptimize(applied);
        benchmark::DoNotOptimize(snapshot);
        if (++i == t.transactions.size()) {
            state.PauseTiming();
            doc = document_32mib();
            i = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_snapshot_then_transaction_32mib);

std::vector<std::uint64_t> offsets() {
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> out;
    std::uint64_t units = document_32mib().rope().utf16();
    for (int i = 0; i < 1024; ++i) {
        // Whole characters only: step off the second half of a pair.
        std::uint64_t offset = std::uniform_int_distribution<std::uint64_t>(0, units)(rng);
        if (!document_32mib().index(offset))
            --offset;
        out.push_back(offset);
    }
    return out;
}

void BM_index_32mib(benchmark::State &state) {
    const Document &doc = document_32mib();
    const auto list = offsets();
    std::size_t i = 0;
    for (auto _ : state) {
        auto index = doc.index(list[i++ & 1023]);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_index_32mib);

// The same answer by walking the bytes from the start.
std::uint64_t scan_index(const std::string &text, std::uint64_t offset) {
    std::uint64_t units = 0;
    std::uint64_t chars = 0;
    for (std::size_t i = 0; i < text.size() && units < offset; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
            ++chars;
        }
    }
    return chars;
}

void BM_index_32mib_linear_scan(benchmark::State &state) {
    const std::string &text = text_32mib();
    const auto list = offsets();
    std::size_t i = 0;
    for (auto _ : state) {
        auto index = scan_index(text, list[i++ & 1023]);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_index_32mib_linear_scan)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
