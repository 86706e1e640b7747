/*
 * Tests the Markdown block parser from single-line checks up to whole documents that are edited in
 * place. Expected blocks are written as short strings, so one table row shows a text and its full
 * result. Updating a document must give the same blocks as parsing the new text from scratch, and
 * it returns the index of the first block that changed. Checkpoints mark offsets where no earlier
 * block can still affect what follows. Fixed tables, random edits and a time bound on very deep
 * nesting check this from different sides.
 */
#include "zox_spec/services/markdown/line_tests.h"
#include "zox_spec/services/markdown/markdown_document.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace zox_spec::markdown {
namespace {

// A block in short form: "P", "H2", "C(lang)" or "R", a colon and the text,
// then " q<depth>", " l<depth>", " -" (bullet) or " #<number>" and " blank"
// for what is set.
std::string describe(const MarkdownBlock &b) {
    // Fields at their zero value are left out, so a plain paragraph is just "P:" and its text, and
    // a nested bullet reads "P:b l2 -".
    std::string s;
    switch (b.kind.tag) {
    case BlockKind::Tag::Paragraph:
        s = "P";
        break;
    case BlockKind::Tag::Heading:
        s = "H" + std::to_string(b.kind.level);
        break;
    case BlockKind::Tag::Code:
        s = "C(" + b.kind.language + ")";
        break;
    case BlockKind::Tag::Rule:
        s = "R";
        break;
    }
    s += ":" + b.text;
    if (b.quote_depth)
        s += " q" + std::to_string(b.quote_depth);
    if (b.list_depth)
        s += " l" + std::to_string(b.list_depth);
    // A second paragraph inside an item carries the item's marker too. "- a", a blank line and an
    // indented "b" therefore describe the same as two separate items.
    if (b.list.kind == ListMarker::Kind::Bullet)
        s += " -";
    if (b.list.kind == ListMarker::Kind::Ordered)
        s += " #" + std::to_string(b.list.number);
    if (b.after_blank)
        s += " blank";
    return s;
}

std::vector<std::string> describe_all(const std::vector<MarkdownBlock> &blocks) {
    std::vector<std::string> all;
    for (const MarkdownBlock &b : blocks)
        all.push_back(describe(b));
    return all;
}

TEST(MarkdownLineTests, HeadingFenceMarker) {
    EXPECT_EQ(heading("## Title ##")->text, "Title");
    EXPECT_EQ(heading("## Title ##")->level, 2);
    // Closing hashes are removed only when a space comes before them, so the one in "C#" stays.
    EXPECT_EQ(heading("# C#")->text, "C#");
    EXPECT_EQ(heading("###")->text, "");
    EXPECT_FALSE(heading("####### x"));
    EXPECT_FALSE(heading("#x"));

    // The length is kept because a closing fence must be at least as long as the opening one. Text
    // after backticks may not contain a backtick, since such a line could be inline code; after
    // tildes it may.
    EXPECT_EQ(fence_open("````")->length, 4u);
    EXPECT_EQ(fence_open("~~~ a `b`")->info, "a `b`");
    EXPECT_FALSE(fence_open("``` a `b`"));
    EXPECT_FALSE(fence_open("``"));

    // content is the offset where the item's text begins: 2 after "- ", but 1 for a bare dash,
    // where the line ends.
    EXPECT_EQ(list_marker("- x")->content, 2u);
    EXPECT_EQ(list_marker("-")->content, 1u);
    EXPECT_EQ(list_marker("12) x")->marker, ListMarker::ordered(12));
    // Nine digits is the limit, which keeps the number within 32 bits; a tenth digit makes the
    // line ordinary text.
    EXPECT_EQ(list_marker("123456789. x")->marker, ListMarker::ordered(123456789));
    EXPECT_FALSE(list_marker("1234567890. x"));
    EXPECT_FALSE(list_marker("-x"));
    EXPECT_FALSE(list_marker("1.x"));

    // Needs at least three marks of one kind, with spaces and tabs allowed around them.
    EXPECT_TRUE(thematic_break(" * *\t* "));
    EXPECT_FALSE(thematic_break("--"));
    EXPECT_FALSE(thematic_break("-*-"));
}

TEST(MarkdownBlocks, Cases) {
    struct Case {
        std::string text;
        std::vector<std::string> blocks;
    };
    // Only the first number of a list counts, so three items written "3." become 3, 4 and 5. In ">
    // 1. a", blank, "5. b" the count carries on past the end of the quote and gives 2; with a
    // paragraph in between it starts afresh at 5. A line of dashes under a paragraph is a rule and
    // does not turn it into a heading. A fence left open runs to the end of the text.
    const std::vector<Case> cases = {
        {"", {}},
        {"one\ntwo", {"P:one two"}},
        {"a\\\nb", {"P:a\nb"}},
        {"a  \nb", {"P:a\nb"}},
        {"a \n  b ", {"P:a b"}},
        {"a\r\nb\r", {"P:a b"}},
        {"a\n---", {"P:a", "R:"}},
        {"- - -", {"R:"}},
        {"####### x", {"P:####### x"}},
        {"#x", {"P:#x"}},
        {"###", {"H3:"}},
        {"p\n## T ##\nq", {"P:p", "H2:T", "P:q"}},
        {"````\ncode\n```\n````\nafter", {"C():code\n```", "P:after"}},
        {"```\nopen\n\n  x", {"C():open\n\n  x"}},
        {"``` rust extra\nfn\n```", {"C(rust):fn"}},
        {"3. a\n3. b\n3. c", {"P:a l1 #3", "P:b l1 #4", "P:c l1 #5"}},
        {"1. a\n   - b\n1. c", {"P:a l1 #1", "P:b l2 -", "P:c l1 #2"}},
        {"- a\n\n- b", {"P:a l1 -", "P:b l1 - blank"}},
        {"- a\n\n  b", {"P:a l1 -", "P:b l1 - blank"}},
        {"> a\n\nb", {"P:a q1", "P:b blank"}},
        {"> a\n>\n> b", {"P:a q1", "P:b q1 blank"}},
        {"> a\nlazy", {"P:a lazy q1"}},
        {"> a\n- b", {"P:a q1", "P:b l1 -"}},
        {"> > deep", {"P:deep q2"}},
        {"- > x\n  > y", {"P:x y q1 l1 -"}},
        {"- ```\n  x\n  ```\nafter", {"C():x l1 -", "P:after"}},
        {"1. a\n\n5. b", {"P:a l1 #1", "P:b l1 #2 blank"}},
        {"> 1. a\n\n5. b", {"P:a q1 l1 #1", "P:b l1 #2 blank"}},
        {"1. a\n\npara\n\n5. b", {"P:a l1 #1", "P:para blank", "P:b l1 #5 blank"}},
        {"- a\n7. b", {"P:a l1 -", "P:b l1 #1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe_all(parse_blocks(c.text)), c.blocks) << c.text;
}

TEST(MarkdownBlocks, CheckpointsSitBetweenBlocks) {
    // None inside the list, none while a paragraph is open.
    MarkdownDocument doc = MarkdownDocument::parse("a\n\n- b\n\nc\n\n");
    // "a" and its blank line take 3 bytes, with one block before that point. The list ends its
    // blank line at offset 8, but an indented line could still continue the item, so there is no
    // checkpoint there. The next one is at 11, after three blocks.
    std::vector<Checkpoint> expected = {{3, 1, true}, {11, 3, true}};
    EXPECT_EQ(doc.checkpoints(), expected);
    EXPECT_EQ(doc.source(), "a\n\n- b\n\nc\n\n");
    // Nor while the numbering of a closed list still counts.
    EXPECT_TRUE(MarkdownDocument::parse("> 1. a\n\n").checkpoints().empty());
}

TEST(MarkdownDocument, UpdateKeepsWhatDidNotChange) {
    MarkdownDocument doc = MarkdownDocument::parse("one\n\ntwo\n\nthree\n");
    ASSERT_EQ(doc.blocks().size(), 3u);
    // With nothing changed the answer is the number of blocks, one past the last index. Appending
    // a block gives the same kind of answer below: the three old blocks still agree, so it is 3.
    EXPECT_EQ(doc.update("one\n\ntwo\n\nthree\n"), 3u);
    EXPECT_EQ(doc.update("one\n\ntwo\n\nthree!\n"), 2u);
    EXPECT_EQ(doc.blocks()[2].text, "three!");
    EXPECT_EQ(doc.update("one\n\ntwo\n\nthree!\n\nfour\n"), 3u);
    EXPECT_EQ(doc.blocks().size(), 4u);

    MarkdownDocument list = MarkdownDocument::parse("intro\n\n- a\n- b\n- c\n");
    // The edit is inside a list, where there are no checkpoints, yet the answer is 2. It reports
    // the first block that differs, not the place where parsing resumed.
    EXPECT_EQ(list.update("intro\n\n- a\n- bb\n- c\n"), 2u);
    EXPECT_EQ(list.blocks()[2].text, "bb");
}

// After every edit of the table the document holds exactly the blocks of a
// full parse, and the answer is the first block that differs from before.
TEST(MarkdownDocument, UpdateMatchesFullParse) {
    struct Edit {
        std::string before;
        std::string after;
    };
    // The rows change text whose meaning depends on earlier lines, or that changes the meaning of
    // later ones. In the first, "5. bc" must stay item 2, which parsing from that line alone would
    // get wrong. Others open or break a fence, shrink the text to nothing, or add a blank line
    // that changes no block.
    const std::vector<Edit> edits = {
        {"> 1. a\n\n5. b", "> 1. a\n\n5. bc"},
        {"> 1. a\n\n5. b\n", "> 1. a\n\n5. b\n6. c\n"},
        {"1. a\n\n\n3. b", "1. a\n\n\n3. bx"},
        {"a\n\nb", "a\n\n```\nb"},
        {"a\n\n```\nb\n```\n\nc", "a\n\n```\nb\n``\n\nc"},
        {"> q\n\np", "> q\n\n> p"},
        {"x\n\n- a\n\n  b\n", "x\n\n- a\n\nb\n"},
        {"a\n\nb\n", "a\n\nb\n\n"},
        {"a\n\nb\n", "a\n"},
        {"a\n\nb\n", ""},
        {"", "# t\n"},
        {"p\n\nq", "p\n\n---\nq"},
        {"1. a\n\nb\n\n2. c", "1. a\n\n2. c"},
    };
    for (const Edit &e : edits) {
        MarkdownDocument doc = MarkdownDocument::parse(e.before);
        // A copy, because update changes the document's blocks and the old ones are needed to find
        // the first difference.
        std::vector<MarkdownBlock> old = doc.blocks();
        std::size_t first = doc.update(e.after);
        std::vector<MarkdownBlock> full = parse_blocks(e.after);
        EXPECT_EQ(describe_all(doc.blocks()), describe_all(full)) << e.before << " => " << e.after;
        // A later update relies on the checkpoints, so a wrong one could go unnoticed while the
        // blocks of this edit are still right.
        EXPECT_EQ(doc.checkpoints(), MarkdownDocument::parse(e.after).checkpoints()) << e.after;
        std::size_t differ = 0;
        // Compares whole blocks rather than their descriptions. The bounds make the count stop at
        // the shorter list, which is the expected answer when blocks were only added or removed at
        // the end.
        while (differ < old.size() && differ < full.size() && old[differ] == full[differ])
            ++differ;
        EXPECT_EQ(first, differ) << e.before << " => " << e.after;
    }
}

TEST(MarkdownDocument, RandomEditsMatchFullParse) {
    const std::vector<std::string> lines = {
        "",    "para",   "> quote", ">",   "- item", "  nested", "1. one", "5. five", "   - sub",
        "```", "~~~ js", "# head",  "---", "text\\", "two  ",    "> 3. q", "  ",      "* * *",
    };
    // The seed is fixed, and the generator's sequence is set by the C++ standard. Taking
    // remainders instead of using a library distribution keeps the cases the same across standard
    // libraries.
    std::mt19937 rng(11);
    auto random_doc = [&] {
        std::string doc;
        std::size_t count = rng() % 12;
        for (std::size_t i = 0; i < count; ++i)
            doc += lines[rng() % lines.size()] + "\n";
        return doc;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string before = random_doc();
        std::string after = before;
        // The offset may equal the size, so text can also be added at the very end. An erase there
        // is skipped and leaves the text as it was, which tests an update with no change.
        std::size_t at = before.empty() ? 0 : rng() % (before.size() + 1);
        switch (rng() % 3) {
        case 0:
            after.insert(at, lines[rng() % lines.size()] + "\n");
            break;
        case 1:
            if (at < after.size())
                after.erase(at, 1 + rng() % 4);
            break;
        default:
            // The literal has eight characters, so the index 0 to 7 does not reach its terminating
            // zero.
            after.insert(at, 1, "a\n>-1. `"[rng() % 8]);
            break;
        }
        MarkdownDocument doc = MarkdownDocument::parse(before);
        doc.update(after);
        // Stops at the first mismatch, with both texts printed, instead of reporting up to 3000 of
        // them.
        ASSERT_EQ(describe_all(doc.blocks()), describe_all(parse_blocks(after))) << before << " => " << after;
    }
}

} // namespace
} // namespace zox_spec::markdown

namespace zox_spec::markdown {
namespace {

// Deep nesting and long runs of markers cost time in proportion to the text,
// not to the nesting times the lines. The bound is generous.
TEST(MarkdownBlocks, DeepNestingStaysLinear) {
    std::string items;
    for (int i = 0; i < 20000; ++i)
        items += "- ";
    // Each "- " adds two columns of nesting, so 20000 of them need exactly the 40000 spaces of the
    // third input for "b" to stay in the innermost item. The others stress blank lines under deep
    // nesting, long runs of quote marks, and a fence that is not closed.
    std::vector<std::string> inputs = {
        items + "a" + std::string(50000, '\n') + "b",
        std::string(100000, '>') + "\n" + std::string(100000, '>'),
        items + "a\n" + std::string(40000, ' ') + "b\n",
        std::string(50000, '\n') + "```" + std::string(50000, '\n'),
    };
    for (const std::string &input : inputs) {
        auto start = std::chrono::steady_clock::now();
        MarkdownDocument doc = MarkdownDocument::parse(input);
        // Adding a character at the end puts the cost of an update under the same two-second bound
        // as the first parse.
        doc.update(input + "x");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(doc.blocks().empty());
    }
    // The depth stops at 255. Wrapping in a byte would give 300 - 256 = 44 instead.
    EXPECT_EQ(parse_blocks(std::string(300, '>') + " x")[0].quote_depth, 255);
}

} // namespace
} // namespace zox_spec::markdown
