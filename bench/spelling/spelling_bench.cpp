// Spell checking a 10,000-word text area (100 paragraphs of 100 words) as the
// user types: each keystroke re-checks only the stretch it touched. Beside it,
// in the same iterations, the anchor: enchant checking the edited paragraph's
// words itself, with the ratio of the two. Runs under its own Xvfb server when
// there is no display.
#include "../common/gui_main.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/spell_checker.h"
#include "platform/appkit/text_area_spelling.h"
#include "platform/appkit/widget.h"
#include "platform/appkit/window.h"

#include <benchmark/benchmark.h>
#include <enchant.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace pa = platform::appkit;
using Clock = std::chrono::steady_clock;

constexpr int kParagraphs = 100;
constexpr int kWords = 100; // per paragraph

const char *const kVocabulary[] = {
    "the",   "garden", "letter",  "morning",  "river",   "window", "quietly", "bright", "travel", "answer",
    "house", "people", "around",  "between",  "because", "little", "number",  "always", "school", "friend",
    "water", "simple", "evening", "mountain", "kitchen", "yellow", "careful", "market", "silver", "winter",
};
// About one word in seventeen, as a hurried writer leaves them.
const char *const kMisspelled[] = {"recieve", "teh", "wierd", "seperate", "definately", "occured", "untill"};

// The words, the paragraph offsets and the joined text describe the same characters. The words are
// plain ASCII, so a byte count serves as a character offset in the text buffer.
struct Text {
    std::vector<std::vector<std::string>> paragraphs;
    std::vector<int> starts; // each paragraph's first character
    std::string joined;
};

const Text &text() {
    static const Text t = [] {
        Text out;
        int n = 0;
        int offset = 0;
        for (int p = 0; p < kParagraphs; ++p) {
            std::vector<std::string> words;
            // n runs on across paragraphs. Word 5 is the first misspelled one, with index 5 / 17 =
            // 0, recieve; word 22 is the next, teh. In all, 588 of the 10,000 words are
            // misspelled. Adding p shifts the vocabulary from one paragraph to the next.
            for (int w = 0; w < kWords; ++w, ++n)
                words.emplace_back(n % 17 == 5 ? kMisspelled[(n / 17) % std::size(kMisspelled)]
                                               : kVocabulary[(n * 7 + p) % std::size(kVocabulary)]);
            std::string line;
            for (const std::string &w : words)
                line += (line.empty() ? "" : " ") + w;
            out.starts.push_back(offset);
            // The extra one is the newline: a paragraph of 650 characters at offset 0 puts the
            // next at 651.
            offset += int(line.size()) + 1;
            out.joined += line + (p + 1 < kParagraphs ? "\n" : "");
            out.paragraphs.push_back(std::move(words));
        }
        return out;
    }();
    return t;
}

struct Area {
    GtkWidget *window = nullptr;
    pa::Widget *area = nullptr;
    std::shared_ptr<const pa::SpellChecker> checker;
};

// Made once and shared, so a benchmark has to leave the text as it found it. The checker can be
// null, which the benchmarks test before they use it.
Area &shown_area() {
    static Area a = [] {
        Area out;
        out.checker = pa::spell_checker_for({"en_US"});
        out.area = pa::text_area_new();
        out.window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(out.window), 1200, 900);
        gtk_window_set_child(GTK_WINDOW(out.window), out.area);
        gtk_window_present(GTK_WINDOW(out.window));
        pa::text_area_set_text(out.area, text().joined, false);
        pa::settle(out.window);
        return out;
    }();
    return a;
}

// Null without an en_US dictionary. The broker is left alive, since the dictionary belongs to it.
EnchantDict *anchor_dict() {
    static EnchantDict *d = enchant_broker_request_dict(enchant_broker_init(), "en_US");
    return d;
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One character typed into a word in the middle of a paragraph, then erased:
// two keystrokes, the text the same after.
double two_keystrokes(pa::Widget *area, int paragraph) {
    GtkTextBuffer *buffer = GTK_TEXT_BUFFER(pa::text_area_buffer(area));
    const auto &words = text().paragraphs[std::size_t(paragraph)];
    int offset = text().starts[std::size_t(paragraph)];
    // Adds up the first 50 words and their spaces, to reach the start of the 51st. Two characters
    // further is inside the word, as the shortest words here have three: window becomes wixndow.
    for (int w = 0; w < kWords / 2; ++w)
        offset += int(words[std::size_t(w)].size()) + 1;
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, offset + 2);
    gtk_text_buffer_place_cursor(buffer, &at);
    const auto start = Clock::now();
    pa::text_area_type(area, "x");
    // Typing changed the buffer, which makes the earlier iterator invalid. The insert mark now
    // stands after the x, so an iterator taken from it is where backspace removes that x.
    GtkTextIter cursor;
    gtk_text_buffer_get_iter_at_mark(buffer, &cursor, gtk_text_buffer_get_insert(buffer));
    gtk_text_buffer_backspace(buffer, &cursor, TRUE, TRUE);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double enchant_paragraph(int paragraph) {
    const auto start = Clock::now();
    int bad = 0;
    // A result above zero means misspelled; a negative one is an error and is not counted. The
    // callers have already loaded the dictionary, so its loading is not in this time.
    for (const std::string &w : text().paragraphs[std::size_t(paragraph)])
        bad += enchant_dict_check(anchor_dict(), w.data(), ssize_t(w.size())) > 0;
    benchmark::DoNotOptimize(bad);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void run_keystrokes(benchmark::State &state, bool spelling) {
    Area &a = shown_area();
    if (!a.checker || !anchor_dict()) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    pa::text_area_set_spell_checker(a.area, spelling ? a.checker : nullptr);
    pa::drain_main_loop();
    std::vector<double> ours, anchor;
    double rechecked = 0;
    int paragraph = 0;
    // Throws away the ranges checked while the checker was being set, so the count below holds
    // just what the keystrokes caused.
    pa::text_area_take_checked(a.area);
    for (auto _ : state) {
        // 37 and 100 share no factor, so 100 iterations visit each paragraph once: 37, 74, 11, 48
        // and on. The 400 iterations go round four times.
        paragraph = (paragraph + 37) % kParagraphs;
        const double two = two_keystrokes(a.area, paragraph);
        // The reported time is for both keystrokes, while the sample kept below is for one, in
        // microseconds.
        state.SetIterationTime(two);
        ours.push_back(two / 2 * 1e6);
        anchor.push_back(enchant_paragraph(paragraph) * 1e6);
        for (auto [first, last] : pa::text_area_take_checked(a.area))
            rechecked += last - first;
        // The view lays the change out between keys, as it would for a person.
        state.PauseTiming();
        pa::drain_main_loop();
        state.ResumeTiming();
    }
    // Each x must have been erased again; if not, the stored offsets no longer match the buffer,
    // and the shared text is wrong for the next benchmark.
    if (pa::text_area_text(a.area) != text().joined)
        state.SkipWithError("the keystrokes changed the text");
    state.SetItemsProcessed(state.iterations() * 2);
    const double keystroke = median(ours), paragraph_check = median(anchor);
    state.counters["keystroke_us"] = keystroke;
    state.counters["enchant_paragraph_us"] = paragraph_check;
    if (paragraph_check > 0)
        state.counters["ratio"] = keystroke / paragraph_check;
    // Characters re-checked per keystroke (a paragraph is about 650).
    state.counters["rechecked_chars"] = rechecked / double(std::max<std::int64_t>(state.iterations() * 2, 1));
}

void keystroke_spelling(benchmark::State &state) {
    run_keystrokes(state, true);
}
// The floor: the same keystrokes with checking off.
void keystroke_no_spelling(benchmark::State &state) {
    run_keystrokes(state, false);
}

// Turning checking on: the whole text once, beside enchant checking all its words.
void whole_text(benchmark::State &state) {
    Area &a = shown_area();
    if (!a.checker || !anchor_dict()) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    std::vector<double> ours, anchor;
    for (auto _ : state) {
        state.PauseTiming();
        // Taking the checker off first means the timed call has the whole text to check. The time
        // ends when that call returns, so it covers the work done inside it.
        pa::text_area_set_spell_checker(a.area, nullptr);
        state.ResumeTiming();
        const auto start = Clock::now();
        pa::text_area_set_spell_checker(a.area, a.checker);
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(t);
        ours.push_back(t * 1e3);
        double all = 0;
        for (int p = 0; p < kParagraphs; ++p)
            all += enchant_paragraph(p);
        anchor.push_back(all * 1e3);
    }
    state.SetItemsProcessed(state.iterations() * kParagraphs * kWords);
    const double whole = median(ours), enchant_all = median(anchor);
    state.counters["whole_ms"] = whole;
    state.counters["enchant_all_ms"] = enchant_all;
    if (enchant_all > 0)
        state.counters["ratio"] = whole / enchant_all;
    state.counters["misspelled"] = double(pa::text_area_misspelled(a.area).size());
}

BENCHMARK(keystroke_spelling)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(keystroke_no_spelling)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(whole_text)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv) {
    // shown_area makes widgets, so gtk_init has to have run before the first benchmark.
    return zox_bench::gui_main(argc, argv, [] { gtk_init(); });
}
