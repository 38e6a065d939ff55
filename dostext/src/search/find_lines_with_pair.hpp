#pragma once

#include "blocks.hpp"
#include "find_either.hpp"
#include "find_pair_at_character.hpp"
#include "rfind_either.hpp"
#include "rfind_not_lead.hpp"

namespace dostext {
namespace {
namespace generic {

// What find_lines_with_pair looks at in a block with pairs: its LFs, NULs
// and lead bytes.
struct Marks {
    std::uint64_t lfs, nuls, leads;
};

template <class V>
DOSTEXT_STEP Marks marks_at(const char* p) {
    return {bits(cmpeq<V, 64>(p, V::splat('\n'))), bits(cmpeq<V, 64>(p, V::splat('\0'))), bits(lead_bytes<V, 64>(p))};
}

// find_lines_with_pair where s holds more than a block. The pairs are found
// a block at a time, from an aligned block on, as find_pair finds them. Of a
// block with pairs, its marks, and the block's before where a pair's line
// began there, tell at once for each pair where its line starts, whether a
// NUL comes before it, and how long the run of lead bytes just before it is,
// which decides whether it starts a character; the marks of the last two
// blocks are kept, as the next line is most often in one of them. What the
// two blocks leave open (a longer line, a longer run) is settled by the
// line's own searches, once a line, so that hostile lines stay linear.
template <class V, const ByteSearches& narrower>
class PairLines {
public:
    DOSTEXT_STEP PairLines(std::string_view s, char a, char b, char stop)
        : s_(s),
          d_(s.data()),
          n_(s.size()),
          a_(a),
          b_(b),
          stop_(stop),
          va_(V::splat(a)),
          vb_(V::splat(b)),
          vstop_(V::splat(stop)),
          vlow_(V::splat(static_cast<char>(std::max<unsigned char>(static_cast<unsigned char>(stop), '\n')))) {}

    // A block of 64 bytes from base, and its pairs that are looked at.
    struct Pairs {
        std::size_t base = 0;
        std::uint64_t at = 0;  // none where no pair is left, or where a stop byte came first
        bool stop = false;     // a stop byte came first
    };

    // The next block with a pair at i or past it, from where the loads of
    // b do not straddle the processor's lines; or that a stop byte at or
    // past i comes first. The bytes passed over are looked at for the stop
    // byte with the same loads, those of a block with pairs by look_at().
    DOSTEXT_STEP Pairs next_pairs(std::size_t i) {
        constexpr Pairs stop{0, 0, true};
        const std::size_t off = reinterpret_cast<std::uintptr_t>(d_ + i + 1) % 64;
        std::size_t base = off <= i ? i - off : i;
        std::uint64_t pairs = 0;
        if (base + 65 <= n_ && (pairs = pairs_at(base) & ~below(i - base)) == 0) {
            // The loads from base + 1 on take over past this block.
            if ((bits(cmpeq<V, 64>(d_ + base, vstop_)) & ~below(i - base)) != 0 || d_[base + 64] == stop_) return stop;
            base += 64;
        }
        if (pairs == 0) {
            // Far from a pair the bytes are most likely within a long line:
            // from then on, until a byte as low as an LF, a NUL or the stop
            // byte, the loads also tell that they hold no LF or NUL, so that
            // the pair's line needs no search back over them to its start.
            std::size_t quiet = 0;  // steps since the start, or since such a byte
            bool clear = false;     // whether clear_from_ and clear_to_ are this call's
            for (; base + 129 <= n_; base += 128) {
                const char* const p = d_ + base + 1;
                const Block<V, 64> seconds = cmpeq<V, 64>(p, vb_) | cmpeq<V, 64>(p + 64, vb_);
                if (quiet < long_line || !tracks_lines) {
                    const Block<V, 64> stops = cmpeq<V, 64>(p, vstop_) | cmpeq<V, 64>(p + 64, vstop_);
                    if (any(seconds | stops)) {
                        if (any(stops)) return stop;
                        if ((pairs = pairs_at(base)) != 0 || (pairs = pairs_at(base += 64)) != 0) break;
                        base -= 64;
                    }
                    if (++quiet == long_line) {
                        clear_from_ = clear_to_ = base + 129;
                        clear = true;
                    }
                    continue;
                }
                const Block<V, 64> lows = at_most(p, p + 64, vlow_);
                if (any(seconds | lows)) {
                    if (any(lows)) {
                        if (any(cmpeq<V, 64>(p, vstop_) | cmpeq<V, 64>(p + 64, vstop_))) return stop;
                        // An LF or a NUL, or another byte as low, a tab or
                        // a CR: telling them apart would cost a text of
                        // long lines with many tabs more than it saves.
                        quiet = 0;
                        clear = false;
                    }
                    if (any(seconds)) {
                        if ((pairs = pairs_at(base)) != 0 || (pairs = pairs_at(base += 64)) != 0) break;
                        base -= 64;
                    }
                }
                if (clear) clear_to_ = base + 129;
            }
        }
        if (pairs == 0) {
            for (; base + 65 <= n_; base += 64) {
                if (any(cmpeq<V, 64>(d_ + base + 1, vstop_))) return stop;
                if ((pairs = pairs_at(base)) != 0) break;
            }
        }
        if (pairs == 0) {
            // The pairs left at the far end, in the last block; the bytes
            // before rest have been looked at, and so has rest where it is
            // base.
            const std::size_t rest = std::max(base, i);
            if (rest + 1 >= n_) return rest < n_ && d_[rest] == stop_ ? stop : Pairs{};
            base = n_ - 65;
            if (bits(cmpeq<V, 64>(d_ + base + 1, vstop_)) & ~below(rest - base - 1)) return stop;
            pairs = pairs_at(base) & ~below(rest - base);
        }
        return {base, pairs, false};
    }

    // Takes the marks of the block at base, which holds pairs, keeping those
    // of the block before it where that was the last one. False where the
    // block holds a stop byte at or past first.
    DOSTEXT_STEP bool look_at(std::size_t base, std::size_t first) {
        if (base == here_at_) return true;
        if (bits(cmpeq<V, 64>(d_ + base, vstop_)) & ~below(first > base ? first - base : 0)) return false;
        if (base == here_at_ + 64) {
            before_ = here_;
            before_at_ = here_at_;
        }
        here_ = marks_at<V>(d_ + base);
        here_at_ = base;
        return true;
    }

    // Whether the byte at p, a line's stop or end, is a stop byte.
    DOSTEXT_STEP bool stops_at(std::size_t p) const { return p < n_ && d_[p] == stop_; }

    // Where the first stop byte at or past from is, which there is.
    DOSTEXT_STEP std::size_t first_stop(std::size_t from) const {
        const void* z = std::memchr(d_ + from, stop_, n_ - from);
        assert(z != nullptr);
        return static_cast<std::size_t>(static_cast<const char*>(z) - d_);
    }

    // What a pair tells of its line: where it starts, where its first LF or
    // NUL past the pair is (or before it, for a NUL there), and whether it
    // is a meeting, or that the pair starts no character, and the next pair
    // of the line is looked at.
    struct Line {
        std::size_t start = 0, stop = 0;
        bool meeting = false;
        bool off_character = false;
    };

    // The line of the pair at bit k of the block at base, whose line starts
    // at from or past it.
    DOSTEXT_STEP Line judge(std::size_t base, std::size_t k, std::size_t from) {
        std::size_t start = from;
        Line line = line_start(base, k, start) ? judge_in_blocks(base, k, start) : judge_alone(base + k, from, start);
        if (line.stop == npos) line.stop = n_;
        return line;
    }

    // What the 64 bytes before a pair and the 64 past it tell of its line,
    // with no branch on what they hold: where the line starts, whether the
    // pair is a meeting's, and then its LF. Unsettled where they do not
    // tell: a line or a run of lead bytes that began before them, or a
    // meeting whose first LF, NUL or stop byte past the pair is no LF or
    // lies past them; as the line's LF is most often within them, and a
    // meeting's line most often short, that leaves few to judge().
    struct Quick {
        std::size_t start = 0, end = 0;  // end: a meeting's LF
        bool meeting = false;            // else the pair starts no character, or a NUL comes first
        bool settled = false;
    };

    // The blocks of a batch that hold a pair's second byte, and where they
    // hold it, those before the batch's first line dropped.
    static constexpr std::size_t batch_blocks = 64;
    static_assert(batch_blocks <= 64, "a bit of Batch::blocks a block");
    // Only where a vector holds 32 bytes or more: with 16, the four loads of
    // each window made dense text slower than the steps of next_pairs().
    static constexpr bool gathers = V::width >= 32;
    struct Batch {
        // Of block k, at base + 64 k: bit j where base + 64 k + j + 1 holds
        // b, and so where a pair may start; or, gathered with the first
        // byte, where one starts.
        alignas(64) std::uint64_t seconds[batch_blocks];
        std::uint64_t blocks = 0;  // bit k for a block k with any
        std::size_t base = 0;
        std::size_t end = 0;  // past its last block
    };

    // The second bytes of pairs in the batch of blocks from the one that
    // holds i on, with no branch on where they are, from the loads of b
    // that do not straddle the processor's lines, as in next_pairs(); false
    // where a stop byte may come first, or the text ends within the batch,
    // which next_pairs() then takes. A block costs one load, one compare,
    // one store and two steps that keep the least of its bytes xor the stop
    // byte: the first byte is looked for only in the few blocks with a
    // second byte, as b is the rarer, a trail byte of one character in
    // each lead byte's range, where a is a lead byte of many. Each block's
    // bytes go to its own place, not to the next free one, so that no store
    // waits on the compares before it, and which blocks hold any is read
    // off the stored ones at the end. The loads of b take in the bytes from
    // base + 1 to the batch's end and one past it: a stop byte in them
    // before i, or past the end, only hands the batch to next_pairs().
    // Where pairs are so dense that many blocks hold one, as in text of
    // meeting lines, the first byte is looked for with the same steps
    // (with_first), which then hold the pairs themselves: judging a pair
    // would otherwise wait for the look at its block.
    template <bool with_first>
    DOSTEXT_STEP bool gather(std::size_t i, Batch& batch) const {
        const std::size_t off = reinterpret_cast<std::uintptr_t>(d_ + i + 1) % 64;
        const std::size_t base = off <= i ? i - off : i;
        if (base + 64 * batch_blocks + 1 > n_) return false;
        const std::uint64_t stops = bits(cmpeq<V, 64>(d_ + base, vstop_)) & ~below(i - base);
        typename V::Vec least = V::splat(static_cast<char>(0xFF));  // of the bytes xor the stop byte
        for (std::size_t k = 0; k < batch_blocks; ++k) {
            const char* const p = d_ + base + 64 * k + 1;
            Block<V, 64> seconds;
            for (std::size_t v = 0; v < seconds.vectors; ++v) {
                const typename V::Vec x = V::load(p + v * V::width);
                least = V::min_u8(least, V::bitxor(x, vstop_));
                seconds.eq[v] = V::cmpeq(x, vb_);
                if constexpr (with_first)
                    seconds.eq[v] = V::and_(seconds.eq[v], V::cmpeq(V::load(p - 1 + v * V::width), va_));
            }
            batch.seconds[k] = bits(seconds);
        }
        batch.seconds[0] &= ~below(i - base);
        batch.blocks = nonzero_words<V>(batch.seconds);
        batch.base = base;
        batch.end = base + 64 * batch_blocks;
        return stops == 0 && !V::any(V::cmpeq(least, V::splat(0)));
    }

    // The pairs of the block at base of a batch, where its seconds are.
    DOSTEXT_STEP std::uint64_t pairs_where(std::size_t base, std::uint64_t seconds) const {
        return seconds & bits(cmpeq<V, 64>(d_ + base, va_));
    }

    // Whether the windows of quick() lie within the text, for a pair at c.
    DOSTEXT_STEP bool quick_fits(std::size_t c) const { return c >= 64 && c + 66 <= n_; }

    // The pair at c, whose line starts at from or past it.
    DOSTEXT_STEP Quick quick(std::size_t c, std::size_t from) const {
        assert(quick_fits(c) && from <= c);
        const char* const w = d_ + c - 64;
        // Of the window's bits, where from is: where it lies within them,
        // the line starts there if no LF comes after it.
        const bool reaches = from + 64 >= c;
        const std::size_t lo = reaches ? from + 64 - c : 0;
        const std::uint64_t lfs = bits(cmpeq<V, 64>(w, V::splat('\n'))) & (lo < 64 ? ~std::uint64_t{0} << lo : 0);
        const std::size_t first = lfs != 0 ? highest(lfs) + 1 : lo;  // the line's first byte, 64 for c
        const std::uint64_t line = first < 64 ? ~std::uint64_t{0} << first : 0;
        const std::uint64_t non = ~bits(lead_bytes<V, 64>(w)) & line;
        // Where the run of lead bytes just before the pair begins: it pairs
        // off from there, and an odd one leaves the pair's first byte a
        // second byte.
        const std::size_t run = non != 0 ? highest(non) + 1 : first;
        const bool nul = (bits(cmpeq<V, 64>(w, V::splat('\0'))) & line) != 0;
        const bool meeting = !nul && run % 2 == 0;
        const char* const f = d_ + c + 2;
        const std::uint64_t lf_past = bits(cmpeq<V, 64>(f, V::splat('\n')));
        const std::uint64_t ends = lf_past | bits(cmpeq<V, 64>(f, V::splat('\0')) | cmpeq<V, 64>(f, vstop_));
        const bool ends_at_lf = (lf_past & ends & (0 - ends)) != 0;
        return {c - 64 + first, c + 2 + V::first(ends), meeting, (lfs != 0 || reaches) && (ends_at_lf || !meeting)};
    }

    // The LF of the line whose first LF or NUL is at stop, or n; or a stop
    // byte before it.
    DOSTEXT_STEP std::size_t line_end(std::size_t stop) const {
        if (stop == n_ || d_[stop] == '\n') return stop;
        const std::size_t end = find_either<V, narrower>(s_, stop, '\n', stop_);
        return end == npos ? n_ : end;
    }

private:
    // The first LF, NUL or stop byte at or past i, or n: where a line's text
    // ends, or the text. The bytes past the blocks that next_pairs() and
    // look_at() look at are looked at here and by line_end().
    DOSTEXT_STEP std::size_t line_stop(std::size_t i) const {
        const typename V::Vec lf = V::splat('\n'), nul = V::splat('\0');
        const auto stops = [&](std::size_t base) DOSTEXT_TARGET {
            return bits(cmpeq<V, 64>(d_ + base, lf) | cmpeq<V, 64>(d_ + base, nul) | cmpeq<V, 64>(d_ + base, vstop_));
        };
        for (; i + 64 <= n_; i += 64)
            if (const std::uint64_t m = stops(i)) return i + V::first(m);
        if (i == n_) return n_;
        const std::size_t base = n_ - 64;
        const std::uint64_t m = stops(base) & ~below(i - base);
        return m ? base + V::first(m) : n_;
    }

    // Where of the 64 bytes at p and those at q, lane by lane, the smaller
    // as unsigned bytes is at most the byte in lim: both at once, in one
    // step fewer than each apart.
    DOSTEXT_STEP static Block<V, 64> at_most(const char* p, const char* q, typename V::Vec lim) {
        Block<V, 64> r;
        for (std::size_t k = 0; k < r.vectors; ++k) {
            const typename V::Vec x = V::min_u8(V::load(p + k * V::width), V::load(q + k * V::width));
            r.eq[k] = V::cmpeq(V::min_u8(x, lim), x);
        }
        return r;
    }

    DOSTEXT_STEP std::uint64_t pairs_at(std::size_t base) const {
        return bits(cmpeq<V, 64>(d_ + base, va_) & cmpeq<V, 64>(d_ + base + 1, vb_));
    }

    // Where the line of the pair at bit k of the block at base starts: after
    // the last LF before it, but not before start, which starts a line.
    // False where the two blocks do not tell.
    DOSTEXT_STEP bool line_start(std::size_t base, std::size_t k, std::size_t& start) {
        const std::size_t from = start;
        if (const std::uint64_t l = here_.lfs & below(k)) {
            start = std::max(from, base + highest(l) + 1);
            return true;
        }
        if (base <= from) return true;
        if (base < 64) return false;
        if (before_at_ != base - 64) {
            before_ = marks_at<V>(d_ + base - 64);
            before_at_ = base - 64;
        }
        if (before_.lfs != 0) {
            start = std::max(from, base - 64 + highest(before_.lfs) + 1);
            return true;
        }
        return base - 64 <= from;
    }

    // The pair's line from the marks of the two blocks, its start known.
    DOSTEXT_STEP Line judge_in_blocks(std::size_t base, std::size_t k, std::size_t start) const {
        const std::size_t c = base + k;
        const std::uint64_t nuls = start >= base ? here_.nuls & below(k) & ~below(start - base)
                                                 : (here_.nuls & below(k)) | (before_.nuls >> (start - (base - 64)));
        bool meeting = false;
        if (nuls == 0) {
            std::size_t run = base;  // where the run of lead bytes just before the pair begins
            if (const std::uint64_t non = ~here_.leads & below(k))
                run = base + highest(non) + 1;
            else if (start < base)
                run = base - 64 + (~before_.leads != 0 ? highest(~before_.leads) + 1 : 0);
            run = std::max(run, start);
            // A run of lead bytes that begins a character pairs off: an odd
            // one leaves the pair's first byte a second byte.
            if ((c - run) % 2 != 0) return {start, c, false, true};
            meeting = true;
        }
        // The LF or NUL past the pair, or past a NUL before it.
        const std::uint64_t ends = k + 2 < 64 ? (meeting ? here_.lfs | here_.nuls : here_.lfs) & ~below(k + 2) : 0;
        const std::size_t stop = ends != 0 ? base + V::first(ends) : meeting ? line_stop(base + 64) : c;
        return {start, stop, meeting, false};
    }

    // The line's own searches for the pair at c: back to its start, after
    // from, or a NUL before the pair, on to its first LF or NUL past it, and
    // the characters from the run of lead bytes before it.
    DOSTEXT_STEP Line judge_alone(std::size_t c, std::size_t from, std::size_t start) const {
        // What lies in [clear_from_, clear_to_) holds neither byte.
        const std::size_t known = std::min(clear_to_, c);
        std::size_t back = npos;
        if (from > known)
            back = rfind_either<V, narrower>(s_, from, c, '\n', '\0');
        else if ((back = rfind_either<V, narrower>(s_, known, c, '\n', '\0')) == npos)
            back = rfind_either<V, narrower>(s_, from, std::min(clear_from_, known), '\n', '\0');
        if (back != npos && d_[back] == '\0') return {start, back, false, false};
        start = back == npos ? from : back + 1;
        const std::size_t stop = line_stop(c + 2);
        const std::size_t before = rfind_not_lead<V, narrower>(s_, start, c);
        const std::size_t run = before == npos ? start : before + 1;
        const bool meeting = (c - run) % 2 == 0 || find_pair_at_character<V>(s_.substr(0, stop), run, a_, b_) != npos;
        return {start, stop, meeting, false};
    }

    const std::string_view s_;
    const char* const d_;
    const std::size_t n_;
    const char a_, b_, stop_;
    const typename V::Vec va_, vb_, vstop_;
    const typename V::Vec vlow_;  // the largest of LF, NUL and the stop byte
    // The steps of next_pairs() with no pair, stop byte, LF or NUL after
    // which the bytes are taken to be within a long line. Only where a
    // vector holds 32 bytes or more: with 16 the search measured slower on
    // texts of short lines and of long ones alike.
    static constexpr std::size_t long_line = 16;
    static constexpr bool tracks_lines = V::width >= 32;
    // Bytes that next_pairs() found to hold no LF or NUL.
    std::size_t clear_from_ = 0, clear_to_ = 0;
    // The marks of the block with pairs, at here_at_, and of the one before
    // it, at before_at_, kept in registers: the next line is most often in
    // one of them.
    Marks here_{}, before_{};
    std::size_t here_at_ = npos, before_at_ = npos;
};

// The lines as find_lines_with_pair finds them, or, where a stop byte at or
// past from is met, npos with stopped set to the first one's place.
template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t lines_with_pair_in_blocks(std::string_view s, std::size_t from, char a, char b, char stop,
                                                     std::span<LineSpan> lines, std::size_t& stopped) {
    assert(s.size() > 64 && from + 1 < s.size() && !lines.empty());
    PairLines<V, narrower> search(s, a, b, stop);
    const std::size_t first = from;
    const auto stop_met = [&]() DOSTEXT_TARGET {
        stopped = search.first_stop(first);
        return npos;
    };
    std::size_t found = 0;
    // The pair at k in the block at base judged the general way, and its
    // line taken if it is a meeting's; pairs loses those of its line.
    enum class After { next_pair, next_block, stop, done };
    const auto take = [&](std::size_t base, std::size_t k, std::uint64_t& pairs) DOSTEXT_TARGET {
        const auto line = search.judge(base, k, from);
        if (line.off_character) return After::next_pair;
        const std::size_t end = search.line_end(line.stop);
        if (search.stops_at(end)) return After::stop;
        if (line.meeting) {
            lines[found++] = line_of(s, line.start, line.stop, end);
            if (found == lines.size()) return After::done;
        }
        if (end + 1 >= s.size()) return After::done;
        from = end + 1;  // on to the next line
        if (from >= base + 64) return After::next_block;
        pairs &= ~below(from - base);
        return After::next_pair;
    };
    // Whether the last pairs came close together: then the blocks that
    // follow are gathered a batch at a time, and each pair judged on its own.
    bool dense = false;
    // Whether the last batch held a pair's second byte in more than a fifth
    // of its blocks: then the next looks for the first byte in the same
    // steps. Measured: from about one block in five on, the look at each
    // block's first bytes costs more in the judgement than in the batch.
    bool many_blocks = false;
    typename PairLines<V, narrower>::Batch batch;
    // The pairs before i are passed over; from starts a line, at i or
    // before it, and no pair's line starts before from. Every byte from
    // first up to i has been looked at for the stop byte.
    for (std::size_t i = from;;) {
        if (dense &&
            (dense = many_blocks ? search.template gather<true>(i, batch) : search.template gather<false>(i, batch))) {
            if (batch.blocks == 0) {
                i = batch.end;
                dense = false;
                continue;
            }
            // Each pair is judged from where the batch's first line may
            // start, so that no pair waits for the one before; a line is
            // taken once, at its first pair that is a meeting's.
            const std::size_t at_least = from;
            std::uint64_t any_pair = 0;  // a batch of second bytes alone ends the batches, as one with none
            for (std::uint64_t blocks = batch.blocks; blocks != 0; blocks &= blocks - 1) {
                const std::size_t j = V::first(blocks);
                const std::size_t base = batch.base + 64 * j;
                // Not cut at from: a pair of a line already taken is
                // judged all the same, and not taken, so that no pair's
                // windows wait for the judgement of the one before.
                std::uint64_t pairs = many_blocks ? batch.seconds[j] : search.pairs_where(base, batch.seconds[j]);
                any_pair |= pairs;
                while (pairs != 0) {
                    const std::size_t c = base + V::first(pairs);
                    pairs &= pairs - 1;
                    if (search.quick_fits(c)) {
                        if (const auto q = search.quick(c, at_least); q.settled) {
                            // Written whether or not it is taken.
                            lines[found] = line_of(s, q.start, q.end, q.end);
                            const bool take = q.meeting && q.start >= from;
                            found += take;
                            from = take ? q.end + 1 : from;
                            if (found == lines.size() || (take && q.end + 1 == s.size())) return found;
                            continue;
                        }
                    }
                    if (c < from) continue;
                    if (!search.look_at(base, first)) return stop_met();
                    const After after = take(base, c - base, pairs);
                    if (after == After::stop) return stop_met();
                    if (after == After::done) return found;
                    if (after == After::next_block) break;
                }
            }
            i = std::max(from, batch.end);
            dense = any_pair != 0;
            many_blocks = std::popcount(batch.blocks) > static_cast<int>(search.batch_blocks / 5);
            continue;
        }
        auto [base, pairs, stops] = search.next_pairs(i);
        if (stops) return stop_met();
        if (pairs == 0) return found;
        if (!search.look_at(base, first)) return stop_met();
        while (pairs != 0) {
            const std::size_t k = V::first(pairs);
            pairs &= pairs - 1;
            const After after = take(base, k, pairs);
            if (after == After::stop) return stop_met();
            if (after == After::done) return found;
            if (after == After::next_block) break;
        }
        // A pair within a batch of where the search stood: the next are
        // most likely as close.
        dense = search.gathers && base < i + 64 * search.batch_blocks;
        i = std::max(from, base + 64);
    }
}

template <class V, const ByteSearches& narrower>
DOSTEXT_TARGET std::size_t find_lines_with_pair(std::string_view s, std::size_t from, char a, char b, char stop,
                                                std::span<LineSpan> lines, std::size_t& stopped) {
    if (lines.empty() || from >= s.size()) return 0;
    if (s.size() - from < 2) {
        if (s[from] == stop) stopped = from;
        return 0;
    }
    if (s.size() <= 64) return narrower.find_lines_with_pair(s, from, a, b, stop, lines, stopped);
    const std::size_t found = lines_with_pair_in_blocks<V, narrower>(s, from, a, b, stop, lines, stopped);
    if (found != npos) return found;
    // The text up to the stop byte, which holds none past from.
    return find_lines_with_pair<V, narrower>(s.substr(0, stopped), from, a, b, stop, lines, stopped);
}

}  // namespace generic
}  // namespace
}  // namespace dostext
