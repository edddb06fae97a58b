// Huffman-coded data falls back into step: a walk begun at a guessed bit position soon reads the
// same codes as the walk that reached that position from the scan's start. So each piece of
// the scan is walked from a guess at once, noting where it believes MCUs begin; the walk of
// the piece before, once past its own piece, goes on until it reaches one of those MCU starts,
// and from there both agree. Their MCU counts and DC sums then differ by what the earlier walk
// knows, which carries the scan's true state from its start through every piece.
#include "picture/ScanResync.h"

#include "picture/HuffmanScan.h"

#include <algorithm>
#include <limits>

namespace {
// A piece notes one MCU start in this many: the walk before it meets one of them a few MCUs
// after it falls into step, and a band's start is walked to from the one before it.
constexpr std::int64_t CheckpointEvery = 16;
// The walks before and after a piece's own part cost a few MCUs; pieces of this size keep
// that small beside the part.
constexpr std::size_t PieceBytes = 64 << 10;
constexpr int MaxPieces = 64;

struct Checkpoint {
    std::uint64_t bit = 0;
    std::int64_t mcu = 0;  // counted from the piece's own start
    DcValues dc{};         // summed from the piece's own start
};

enum class Ending {
    PartEnd,  // reached the next piece's part
    Synced,   // met an MCU start of a later piece
    End,      // ran out of data
    Invalid,  // a code that cannot be, on the true walk
    Nothing,  // found no MCU that decodes in its part
};

struct Piece {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::vector<Checkpoint> checkpoints;  // in its own part
    std::vector<Checkpoint> overrun;      // past it, where this walk is the true one
    Ending ending = Ending::Nothing;
    Checkpoint at;  // where the walk stopped: the MCU start it reached, or the last one begun
    std::size_t syncPiece = 0;
    std::size_t syncCheckpoint = 0;
};

void Note(std::vector<Checkpoint>& list, std::uint64_t bit, std::int64_t mcu, const DcValues& dc)
{
    list.push_back({bit, mcu, dc});
}

// Walks the piece's part from its guessed start; a walk that meets a code that cannot be
// started out of step, and begins again past it. The first piece starts at the scan's start,
// where a bad code is the file's.
void WalkPart(const HuffmanScan& scan, Piece& piece, bool first)
{
    std::uint64_t start = piece.begin;
    for (;;) {
        piece.checkpoints.clear();
        ScanBits bits = scan.BitsAt(start);
        DcValues dc{};
        for (std::int64_t mcu = 0;; ++mcu) {
            const std::uint64_t bit = bits.Position();
            if (mcu % CheckpointEvery == 0)
                Note(piece.checkpoints, bit, mcu, dc);
            piece.at = {bit, mcu, dc};
            if (bit >= piece.end) {
                piece.ending = Ending::PartEnd;
                return;
            }
            const McuStep step = scan.Walk(bits, dc);
            if (step == McuStep::End) {
                piece.ending = Ending::End;
                return;
            }
            if (step == McuStep::Invalid)
                break;
        }
        if (first) {
            piece.ending = Ending::Invalid;
            return;
        }
        start = std::max(bits.Position(), start + 1);
        if (start >= piece.end) {
            piece.checkpoints.clear();
            piece.ending = Ending::Nothing;
            return;
        }
    }
}

// Goes on past the piece's part until the walk stands on an MCU start that a later piece
// noted; a piece that never fell into step is walked through to the one after it.
void WalkOn(const HuffmanScan& scan, std::vector<Piece>& pieces, std::size_t index)
{
    Piece& piece = pieces[index];
    ScanBits bits = scan.BitsAt(piece.at.bit);
    DcValues dc = piece.at.dc;
    std::size_t later = index + 1, next = 0;
    for (std::int64_t mcu = piece.at.mcu;;) {
        const std::uint64_t bit = bits.Position();
        piece.at = {bit, mcu, dc};
        for (; later < pieces.size(); ++later, next = 0) {
            const std::vector<Checkpoint>& noted = pieces[later].checkpoints;
            while (next < noted.size() && noted[next].bit < bit)
                ++next;
            if (next < noted.size())
                break;
        }
        if (later < pieces.size() && pieces[later].checkpoints[next].bit == bit) {
            piece.ending = Ending::Synced;
            piece.syncPiece = later;
            piece.syncCheckpoint = next;
            return;
        }
        const McuStep step = scan.Walk(bits, dc);
        if (step != McuStep::Done) {
            piece.ending = step == McuStep::End ? Ending::End : Ending::Invalid;
            return;
        }
        if (++mcu % CheckpointEvery == 0)
            Note(piece.overrun, bits.Position(), mcu, dc);
    }
}

// A piece's walk where it is the true one: from a checkpoint on, its MCUs and DC sums less
// the piece's own are the scan's.
struct TrueWalk {
    const Piece* piece = nullptr;
    std::size_t firstCheckpoint = 0;
    std::int64_t mcuOffset = 0;
    DcValues dcOffset{};
    std::int64_t firstMcu = 0;  // of the scan
};

// Follows the walks from the scan's start to the end of its last MCU; nothing when one of
// them meets a bad code or the data ends before the last MCU.
std::optional<std::vector<TrueWalk>> ChainWalks(const std::vector<Piece>& pieces, std::int64_t mcus)
{
    std::vector<TrueWalk> chain(1);
    chain[0].piece = &pieces[0];
    for (;;) {
        const TrueWalk& walk = chain.back();
        const Piece& piece = *walk.piece;
        if (piece.ending == Ending::End)
            return piece.at.mcu + walk.mcuOffset >= mcus ? std::optional(std::move(chain)) : std::nullopt;
        if (piece.ending != Ending::Synced)
            return std::nullopt;
        const Piece& later = pieces[piece.syncPiece];
        const Checkpoint& met = later.checkpoints[piece.syncCheckpoint];
        TrueWalk next;
        next.piece = &later;
        next.firstCheckpoint = piece.syncCheckpoint;
        next.firstMcu = piece.at.mcu + walk.mcuOffset;
        next.mcuOffset = next.firstMcu - met.mcu;
        for (std::size_t c = 0; c < next.dcOffset.size(); ++c)
            next.dcOffset[c] = piece.at.dc[c] + walk.dcOffset[c] - met.dc[c];
        chain.push_back(next);
    }
}

// The scan's state at the start of MCU mcu (up to the count of MCUs, for the end of the last).
std::optional<Checkpoint> StateAt(const HuffmanScan& scan, const std::vector<TrueWalk>& chain, std::int64_t mcu)
{
    const auto walk = std::prev(std::upper_bound(chain.begin(), chain.end(), mcu,
                                                 [](std::int64_t m, const TrueWalk& w) { return m < w.firstMcu; }));
    const std::int64_t own = mcu - walk->mcuOffset;
    auto before = [](std::int64_t m, const Checkpoint& c) { return m < c.mcu; };
    const std::vector<Checkpoint>& overrun = walk->piece->overrun;
    const std::vector<Checkpoint>& part = walk->piece->checkpoints;
    const Checkpoint& from = !overrun.empty() && overrun.front().mcu <= own
                                 ? *std::prev(std::upper_bound(overrun.begin(), overrun.end(), own, before))
                                 : *std::prev(std::upper_bound(part.begin() +
                                                                   static_cast<std::ptrdiff_t>(walk->firstCheckpoint),
                                                               part.end(), own, before));
    ScanBits bits = scan.BitsAt(from.bit);
    Checkpoint state{from.bit, mcu, from.dc};
    for (std::size_t c = 0; c < state.dc.size(); ++c)
        state.dc[c] += walk->dcOffset[c];
    for (std::int64_t m = from.mcu; m < own; ++m)
        if (scan.Walk(bits, state.dc) != McuStep::Done)
            return std::nullopt;
    state.bit = bits.Position();
    return state;
}

// Writes bits as coded data: a 0xFF byte is followed by a stuffed 0. The bits of a byte not
// yet whole wait for the rest.
class CodedWriter {
public:
    explicit CodedWriter(std::vector<BYTE>& out) : m_out(out) {}

    void Put(std::uint32_t bits, int count)  // up to 32
    {
        m_pending = m_pending << count | bits;
        m_count += count;
        while (m_count >= 8) {
            m_count -= 8;
            Byte(static_cast<BYTE>(m_pending >> m_count));
        }
    }
    // The bits [from, to) of the scan.
    void Copy(const HuffmanScan& scan, std::uint64_t from, std::uint64_t to)
    {
        ScanBits bits = scan.BitsAt(from);
        for (; from < to; from += 32) {
            const int count = static_cast<int>(std::min<std::uint64_t>(to - from, 32));
            bits.Fill();
            Put(bits.Peek(count), count);
            bits.Skip(count);
        }
    }
    std::uint32_t PendingBits() const { return static_cast<std::uint32_t>(m_pending & ((1u << m_count) - 1)); }
    int PendingCount() const { return m_count; }

private:
    void Byte(BYTE byte)
    {
        m_out.push_back(byte);
        if (byte == 0xFF)
            m_out.push_back(0);
    }

    std::vector<BYTE>& m_out;
    std::uint64_t m_pending = 0;
    int m_count = 0;
};

// The bits a DC difference takes after its code.
int CategoryOf(std::int64_t value)
{
    return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(value < 0 ? -value : value)));
}

// The DC differences that step a prediction from 0 to target in count blocks, each of a
// category the table codes: the largest steps first; a gap below the smallest step is crossed
// by one step past it and one back. The blocks left keep the prediction with 0, or else with
// steps up and down. Nothing when count blocks are too few.
std::optional<std::vector<int>> DcSteps(const HuffmanTable& table, std::int64_t target, std::size_t count)
{
    int smallest = 0, largest = 0;
    for (int category = 11; category >= 1; --category)
        if (table.CodeOf(category).length) {
            smallest = category;
            largest = std::max(largest, category);
        }
    std::vector<int> steps;
    for (std::int64_t left = target; left;) {
        if (!smallest || steps.size() == count)
            return std::nullopt;
        const std::int64_t magnitude = left < 0 ? -left : left;
        int category = std::min(largest, CategoryOf(left));
        while (category >= smallest && !table.CodeOf(category).length)
            --category;
        const std::int64_t step = category >= smallest ? std::min<std::int64_t>(magnitude, (1 << category) - 1)
                                                       : magnitude + (1 << (smallest - 1));
        steps.push_back(static_cast<int>(left < 0 ? -step : step));
        left -= steps.back();
    }
    if (table.CodeOf(0).length) {
        steps.resize(count, 0);
        return steps;
    }
    // Without 0, an odd number of blocks left needs three steps that come back: the smallest
    // and a larger step up, both down.
    if (!smallest)
        return std::nullopt;
    const int low = 1 << (smallest - 1), high = 1 << (largest - 1);
    if ((count - steps.size()) % 2) {
        if (largest == smallest || count - steps.size() < 3)
            return std::nullopt;
        steps.insert(steps.end(), {high + low, -high, -low});
    }
    while (steps.size() < count)
        steps.insert(steps.end(), {low, -low});
    return steps;
}

void PutDc(CodedWriter& writer, const HuffmanTable& table, std::int64_t value)
{
    const int category = CategoryOf(value);
    const HuffmanCode code = table.CodeOf(category);
    writer.Put(code.bits, code.length);
    if (category)
        writer.Put(static_cast<std::uint32_t>(value < 0 ? value - 1 : value) & ((1u << category) - 1), category);
}

// One MCU row of blocks with no AC that brings each component's DC prediction from 0 to its
// value at the band's start, so that the band's bits follow as they are. Nothing when a
// table cannot code the steps within the row.
bool PutLeadingRow(CodedWriter& writer, const HuffmanScan& scan, const JpegLayout& layout, const DcValues& start)
{
    const std::span<const HuffmanScan::Block> blocks = scan.McuBlocks();
    std::vector<std::vector<int>> steps(scan.Components());
    std::vector<HuffmanCode> ends(scan.Components());
    for (std::size_t c = 0; c < steps.size(); ++c) {
        const auto inMcu = static_cast<std::size_t>(
            std::count_if(blocks.begin(), blocks.end(),
                          [&](const HuffmanScan::Block& b) { return b.component == static_cast<int>(c); }));
        std::optional<std::vector<int>> found = DcSteps(scan.DcTableOf(c), start[c],
                                                        inMcu * static_cast<std::size_t>(layout.mcusPerRow));
        if (!found)
            return false;
        steps[c] = std::move(*found);
    }
    for (const HuffmanScan::Block& block : blocks) {
        ends[static_cast<std::size_t>(block.component)] = block.ac->CodeOf(0x00);
        if (!ends[static_cast<std::size_t>(block.component)].length)
            return false;
    }
    std::vector<std::size_t> next(scan.Components());
    for (int mcu = 0; mcu < layout.mcusPerRow; ++mcu)
        for (const HuffmanScan::Block& block : blocks) {
            const auto c = static_cast<std::size_t>(block.component);
            PutDc(writer, *block.dc, steps[c][next[c]++]);
            writer.Put(ends[c].bits, ends[c].length);
        }
    return true;
}

// The band's first MCU starts the decoder's DC predictions at 0: the first block of each
// component is given its whole DC value instead of its difference, in the same table. Where
// the table has no code for it, a leading row steps the predictions there instead. The
// band's bits after those are the scan's own up to end.
std::optional<JpegBand> MakeBand(const HuffmanScan& scan, const JpegLayout& layout, McuRows rows,
                                 const Checkpoint& first, std::uint64_t end)
{
    ScanBits bits = scan.BitsAt(first.bit);
    DcValues dc = first.dc;
    std::array<DcField, 4> fields{};
    if (scan.Walk(bits, dc, fields) != McuStep::Done)
        return std::nullopt;
    JpegBand band;
    band.rows = rows;
    for (std::size_t c = 0; c < scan.Components(); ++c) {
        const int category = CategoryOf(first.dc[c] + fields[c].difference);
        if (category > 11 || !scan.DcTableOf(c).CodeOf(category).length)
            band.leadingRows = 1;
    }
    const int height = std::min(rows.end * layout.mcuHeight, layout.height) - rows.first * layout.mcuHeight;
    band.start = JpegBandHeader(layout, height + band.leadingRows * layout.mcuHeight, 0);
    CodedWriter writer(band.start);
    std::uint64_t copied = first.bit;
    if (band.leadingRows) {
        if (!PutLeadingRow(writer, scan, layout, first.dc))
            return std::nullopt;
    } else {
        for (std::size_t c = 0; c < scan.Components(); ++c) {
            writer.Copy(scan, copied, fields[c].from);
            PutDc(writer, scan.DcTableOf(c), first.dc[c] + fields[c].difference);
            copied = fields[c].to;
        }
    }
    band.pendingBits = writer.PendingBits();
    band.pendingCount = writer.PendingCount();
    band.begin = layout.scanStart + scan.ByteOf(copied);
    band.fromBit = copied;
    band.toBit = end;
    return band;
}

bool Sorted(std::span<const McuRows> bands, const JpegLayout& layout)
{
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (bands[i].first < 0 || bands[i].first >= bands[i].end || bands[i].end > layout.mcuRows ||
            (i && bands[i].first < bands[i - 1].first))
            return false;
    return !bands.empty();
}
}

std::optional<std::vector<JpegBand>> SplitByResyncInPieces(std::span<const BYTE> file, const JpegLayout& layout,
                                                           std::span<const McuRows> bands, const RunPieces& run,
                                                           int count)
{
    if (layout.restartInterval || !Sorted(bands, layout) || count < 1)
        return std::nullopt;
    const std::optional<HuffmanScan> scan = HuffmanScan::Read(file, layout, run, count);
    if (!scan || !scan->EndsTheImage())
        return std::nullopt;
    const std::int64_t mcus = std::int64_t{layout.mcusPerRow} * layout.mcuRows;

    // Parts of whole bytes; the last walks on to the data's end.
    const std::uint64_t bytes = scan->Bits() / 8;
    std::vector<Piece> pieces(
        static_cast<std::size_t>(std::clamp<std::uint64_t>(bytes, 1, static_cast<std::uint64_t>(count))));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].begin = bytes * i / pieces.size() * 8;
        pieces[i].end = i + 1 < pieces.size() ? bytes * (i + 1) / pieces.size() * 8
                                              : std::numeric_limits<std::uint64_t>::max();
    }
    const auto pieceCount = static_cast<int>(pieces.size());
    run(pieceCount, [&](int i) { WalkPart(*scan, pieces[static_cast<std::size_t>(i)], i == 0); });
    run(pieceCount - 1, [&](int i) {
        if (pieces[static_cast<std::size_t>(i)].ending == Ending::PartEnd)
            WalkOn(*scan, pieces, static_cast<std::size_t>(i));
    });
    const std::optional<std::vector<TrueWalk>> chain = ChainWalks(pieces, mcus);
    if (!chain)
        return std::nullopt;

    std::vector<std::optional<JpegBand>> made(bands.size());
    run(static_cast<int>(bands.size()), [&](int i) {
        const McuRows rows = bands[static_cast<std::size_t>(i)];
        const std::optional<Checkpoint> first = StateAt(*scan, *chain, std::int64_t{rows.first} * layout.mcusPerRow);
        const std::optional<Checkpoint> end = StateAt(*scan, *chain, std::int64_t{rows.end} * layout.mcusPerRow);
        if (!first || !end)
            return;
        made[static_cast<std::size_t>(i)] = MakeBand(*scan, layout, rows, *first, end->bit);
    });
    std::vector<JpegBand> split;
    for (std::optional<JpegBand>& band : made) {
        if (!band)
            return std::nullopt;
        split.push_back(std::move(*band));
    }
    return split;
}

std::optional<std::vector<JpegBand>> SplitByResync(std::span<const BYTE> file, const JpegLayout& layout,
                                                   std::span<const McuRows> bands, const RunPieces& run)
{
    const std::size_t coded = file.size() > layout.scanStart ? file.size() - layout.scanStart : 0;
    const auto pieces = static_cast<int>(std::clamp<std::size_t>(coded / PieceBytes, 1, MaxPieces));
    return SplitByResyncInPieces(file, layout, bands, run, pieces);
}
