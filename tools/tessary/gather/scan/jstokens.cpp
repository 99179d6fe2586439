#include "gather/scan/jslexer_p.h"

#include "gather/scan/reference.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace Orvanta::Tessary::Tool::Scan::Js {

Tokens::Tokens(QStringView text)
    : text(text.left(std::min(text.size(), maxTokenizedSize)))
    , lexer(std::make_unique<Lexer>(this->text))
{
}

namespace {

// What a lexer is given of TextWindows at a time, at the least, in units per byte of a piece.
constexpr qsizetype windowPieces = 4;

} // namespace

Tokens::Tokens(const TextWindows& windows)
    : windows(&windows)
    , recentEnd(-1)
{
    lexerWindow = std::make_shared<const TextWindows::Window>(
        windows.Decode(0, windowPieces * windows.CutBytes()));
    lexer = std::make_unique<Lexer>(lexerWindow->text, 0, lexerWindow->last, true);
}

Tokens::~Tokens() = default;

std::size_t Tokens::LexChunk(Lexer& lexer, Window& window, Token* out, ChunkText* kept) const
{
    if (!windows)
        return lexer.Lex(out, chunkSize);
    std::size_t made = 0;
    for (;;) {
        if (lexer.Short()) {
            // Twice what was left of the last window at the least, so that a token lexed again
            // from its start is lexed again only a few times; one too long to keep whole goes on
            // in the next window instead, so that none is ever held whole.
            const qsizetype from = lexer.Needed();
            const qsizetype left = std::max<qsizetype>(lexer.WindowEnd() - from, 0);
            // The window before is let go only once the lexer has kept what it needs of it.
            auto next = std::make_shared<const TextWindows::Window>(
                windows->Decode(from, std::max(windowPieces * windows->CutBytes(), 2 * left)));
            lexer.Rebase(next->text, next->base, next->last);
            window = std::move(next);
        }
        const std::size_t lexedHere = lexer.Lex(out + made, chunkSize - made);
        if (kept) {
            // A token is spelled from the window it began in, or from what was kept of it.
            std::size_t began = lexedHere;
            if (lexer.Spanned()) {
                --began;
                kept->spanned.push_back({ out[made].start, lexer.TakeSpanned() });
            }
            if (began > 0 && (kept->windows.empty() || kept->windows.back() != window))
                kept->windows.push_back(window);
        }
        made += lexedHere;
        if (made == chunkSize || !lexer.Short())
            return made;
    }
}

bool Tokens::LexTo(std::size_t index) const
{
    while (lexer && index >= lexed) {
        // A whole chunk at a time; its lexer is kept first, to lex it again once it is let go.
        std::unique_ptr<Lexer> start;
        if (lexer->Shallow()) {
            start = std::make_unique<Lexer>(*lexer);
            start->Detach();
        }
        Chunk chunk = NewChunk();
        ChunkText used;
        const std::size_t made
            = LexChunk(*lexer, lexerWindow, chunk.get(), windows ? &used : nullptr);
        if (made == 0 && !chunks.empty()) {
            lexer.reset();
            lexerWindow.reset();
            break;
        }
        starts.push_back(std::move(start));
        lexed += made;
        if (chunks.empty()) {
            head = chunk.get();
            headCount = made;
        }
        chunks.push_back(std::move(chunk));
        if (windows) {
            chunkTexts.push_back(std::move(used));
            chunkFirsts.push_back(made > 0 ? chunks.back()[0].start : quint32(-1));
        }
        ++held;
        // Windows tell the text's end only once a lexer has met it.
        if (made < chunkSize || (!windows && lexer->Ended())) {
            lexer.reset();
            lexerWindow.reset();
        }
    }
    return index < lexed;
}

const Token* Tokens::Relex(std::size_t chunk) const
{
    // From the nearest chunk before it whose start was kept, which the first one's always is; or
    // on from where the last chunk lexed again ended, if that is nearer, as it is when a pass
    // reads the text again in order.
    std::size_t from = chunk;
    while (!starts[from])
        --from;
    if (!relexer || relexerChunk > chunk || relexerChunk < from) {
        relexer = std::make_unique<Lexer>(*starts[from]);
        relexerChunk = from;
    }
    Chunk again = NewChunk();
    for (; relexerChunk < chunk; ++relexerChunk)
        LexChunk(*relexer, relexerWindow, again.get(), nullptr);
    ChunkText used;
    LexChunk(*relexer, relexerWindow, again.get(), windows ? &used : nullptr);
    ++relexerChunk;
    chunks[chunk] = std::move(again);
    if (windows)
        chunkTexts[chunk] = std::move(used);
    ++held;
    if (chunk == 0) {
        // Only a full one is let go: a text of one chunk is held whole.
        head = chunks[0].get();
        headCount = chunkSize;
    }
    releasedBelow = std::min(releasedBelow, chunk);
    return chunks[chunk].get();
}

void Tokens::Windowed(qsizetype start, qsizetype end) const
{
    // The chunk that holds the token, whose windows hold its text: a token lies within the window
    // that it began in, or else its first units were kept.
    const auto after = std::upper_bound(chunkFirsts.cbegin(), chunkFirsts.cend(), quint32(start));
    const std::size_t chunk
        = std::size_t(std::max<std::ptrdiff_t>(after - chunkFirsts.cbegin() - 1, 0));
    if (windows && chunk < chunkTexts.size()) {
        for (const Window& window : chunkTexts[chunk].windows) {
            if (start >= window->base && end <= window->End()) {
                recentData = window->text.constData();
                recentBase = window->base;
                recentEnd = window->End();
                return;
            }
        }
        for (const Spanned& token : chunkTexts[chunk].spanned) {
            const qsizetype keptEnd = qsizetype(token.start) + token.spelled.size();
            if (start >= qsizetype(token.start) && end <= keptEnd) {
                recentData = token.spelled.constData();
                recentBase = token.start;
                recentEnd = keptEnd;
                return;
            }
        }
    }
    throw std::logic_error("a token asked of a chunk that is not held");
}

void Tokens::ReleaseBefore(std::size_t floor, const int* pins, std::size_t pinCount) const
{
    const std::size_t end = std::min(floor >> chunkShift, chunks.size());
    if (end <= releasedBelow)
        return;
    std::vector<bool> pinned(end - releasedBelow);
    for (std::size_t i = 0; i < pinCount; ++i) {
        const std::size_t chunk = pins[i] >= 0 ? std::size_t(pins[i]) >> chunkShift : end;
        if (chunk >= releasedBelow && chunk < end)
            pinned[chunk - releasedBelow] = true;
    }
    std::size_t kept = end;
    for (std::size_t chunk = releasedBelow; chunk < end; ++chunk) {
        if (!chunks[chunk])
            continue;
        if (pinned[chunk - releasedBelow]) {
            kept = std::min(kept, chunk);
            continue;
        }
        chunks[chunk].reset();
        if (windows) {
            chunkTexts[chunk] = {};
            recentEnd = -1;
        }
        --held;
        if (chunk == 0) {
            head = nullptr;
            headCount = 0;
        }
    }
    releasedBelow = kept;
}

qsizetype Tokens::HeldText() const
{
    // A window that several chunks began tokens in is counted once.
    std::unordered_set<const TextWindows::Window*> counted;
    qsizetype units = 0;
    const auto count = [&](const Window& window) {
        if (window && counted.insert(window.get()).second)
            units += window->text.size();
    };
    count(lexerWindow);
    count(relexerWindow);
    for (const ChunkText& chunk : chunkTexts) {
        for (const Window& window : chunk.windows)
            count(window);
        for (const Spanned& token : chunk.spanned)
            units += token.spelled.size();
    }
    return units;
}

void Tokens::OutOfRange()
{
    throw std::out_of_range("token index");
}

std::size_t Tokens::size() const
{
    LexTo(std::size_t(-1) - 1);
    return lexed;
}

bool EndsWith(QStringView view, QLatin1String literal)
{
    return view.size() >= literal.size() && Equals(view.mid(view.size() - literal.size()), literal);
}

void AppendCooked(QStringView raw, QString& out)
{
    qsizetype plain = 0; // where the run of characters without escapes began
    qsizetype i = 0;
    while (i < raw.size()) {
        if (raw.at(i) != QLatin1Char('\\')) {
            ++i;
            continue;
        }
        out.append(raw.mid(plain, i - plain));
        ++i;
        if (i >= raw.size()) {
            plain = i;
            break;
        }
        const QChar e = raw.at(i++);
        switch (e.unicode()) {
        case u'n':
            out.append(QLatin1Char('\n'));
            break;
        case u't':
            out.append(QLatin1Char('\t'));
            break;
        case u'r':
            out.append(QLatin1Char('\r'));
            break;
        case u'b':
            out.append(QLatin1Char('\b'));
            break;
        case u'f':
            out.append(QLatin1Char('\f'));
            break;
        case u'v':
            out.append(QLatin1Char('\v'));
            break;
        case u'0':
            out.append(QChar(0));
            break;
        case u'\r':
            if (i < raw.size() && raw.at(i) == QLatin1Char('\n'))
                ++i;
            break;
        case u'\n':
        case 0x2028:
        case 0x2029:
            break;
        case u'x':
            if (i + 1 < raw.size() && HexValue(raw.at(i)) >= 0 && HexValue(raw.at(i + 1)) >= 0) {
                out.append(QChar(char16_t(HexValue(raw.at(i)) * 16 + HexValue(raw.at(i + 1)))));
                i += 2;
            } else {
                out.append(e);
            }
            break;
        case u'u': {
            char32_t code = 0;
            qsizetype next = i;
            bool valid = false;
            if (next < raw.size() && raw.at(next) == QLatin1Char('{')) {
                ++next;
                const qsizetype digits = next;
                while (next < raw.size() && HexValue(raw.at(next)) >= 0 && code <= 0x10ffff)
                    code = code * 16 + char32_t(HexValue(raw.at(next++)));
                valid = next > digits && next < raw.size() && raw.at(next) == QLatin1Char('}')
                    && code <= 0x10ffff;
                ++next;
            } else if (next + 3 < raw.size()) {
                valid = true;
                for (int k = 0; k < 4 && valid; ++k) {
                    const int digit = HexValue(raw.at(next + k));
                    valid = digit >= 0;
                    code = code * 16 + char32_t(digit);
                }
                next += 4;
            }
            if (!valid) {
                out.append(e);
                break;
            }
            if (QChar::requiresSurrogates(code)) {
                out.append(QChar(QChar::highSurrogate(code)));
                out.append(QChar(QChar::lowSurrogate(code)));
            } else {
                out.append(QChar(char16_t(code)));
            }
            i = next;
            break;
        }
        default:
            out.append(e);
            break;
        }
        plain = i;
    }
    out.append(raw.mid(plain, raw.size() - plain));
}

QStringView Cooked(QStringView raw, QString& scratch)
{
    if (!raw.contains(QLatin1Char('\\')))
        return raw;
    scratch.clear();
    AppendCooked(raw, scratch);
    return scratch;
}

bool IsExplicitResource(QStringView value)
{
    return value.startsWith(QLatin1String("qrc:")) || value.startsWith(QLatin1String(":/"));
}

bool IsPathLike(QStringView value)
{
    if (value.isEmpty())
        return false;
    bool slash = false;
    bool alphanumeric = false; // "/" and "*/" name nothing
    for (const QChar c : value) {
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('{')
            || c == QLatin1Char('}') || c == QLatin1Char('"')) {
            return false;
        }
        slash = slash || c == QLatin1Char('/');
        alphanumeric = alphanumeric || c.isLetterOrNumber();
    }
    if (!alphanumeric)
        return false;
    if (slash || value.startsWith(QLatin1String("qrc:")) || value.startsWith(QLatin1String(":/")))
        return true;
    // An extension: one to five letters or digits after the last dot, at least one a letter, so
    // that numbers and versions ("1.0") do not pass for file names.
    qsizetype dot = value.size() - 1;
    bool letter = false;
    while (dot >= 0 && value.size() - 1 - dot <= 5 && value.at(dot).isLetterOrNumber()) {
        letter = letter || value.at(dot).isLetter();
        --dot;
    }
    const qsizetype length = value.size() - 1 - dot;
    return dot >= 0 && value.at(dot) == QLatin1Char('.') && length >= 1 && length <= 5 && letter;
}

} // namespace Orvanta::Tessary::Tool::Scan::Js
