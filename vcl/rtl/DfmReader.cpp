/*
 * Parses the text of a form definition into a tree of TDfmObject values, or throws EDfmError at
 * the first fault. ReadDfm checks the size and hands the text to a TReader, which holds one token
 * at a time: Advance lexes the next one into cur_, and the Parse methods inspect it and call
 * Advance once they have used it. A Parse method starts on the first token of its construct and
 * returns with cur_ on the token after it. Line ends are no tokens, yet the grammar depends on
 * them, so each token records whether it starts a line.
 */
#include "vcl/rtl/DfmReader.h"

#include <cstdio>
#include <map>
#include <utility>

#include "vcl/rtl/Utf16.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Plain ASCII ranges, so neither the locale nor a byte above 0x7F can make a name.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// The parameter is unsigned so that a byte such as 0xD0 is not sign-extended to 0xFFFFFFD0 when
// printed.
std::string HexByte(unsigned char c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(c));
    return buf;
}

enum class TTokenKind { EndOfFile, Name, Integer, String, Symbol };

struct TToken {
    TTokenKind kind = TTokenKind::EndOfFile;
    std::string text;  // Name
    std::int64_t integer = 0;
    std::u16string units;  // String: all pieces of one unbroken run
    char symbol = 0;
    int line = 1;
    bool startsLine = true;  // no earlier token on the same line
};

// Good for one run: the position, the line count and the object names seen are not reset. It keeps
// views only, so the text and the source name must outlive it.
class TReader {
public:
    TReader(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    TDfmObject Run()
    {
        Advance();
        if (!IsKeyword("object")) {
            RejectUnsupportedHeader();
            Fail(cur_.line, "expected 'object' at the start, found " + Describe(cur_));
        }
        TDfmObject root = ParseObject(1);
        // One root object makes up the whole text; only white space may follow its 'end'.
        if (cur_.kind != TTokenKind::EndOfFile)
            Fail(cur_.line, "unexpected " + Describe(cur_) + " after the final 'end'");
        return root;
    }

private:
    // Being noreturn, it lets ParseValue end in a call to it without returning a value.
    [[noreturn]] void Fail(int line, const std::string& reason) { throw EDfmError(source_, line, reason); }

    static std::string Describe(const TToken& t)
    {
        switch (t.kind) {
        case TTokenKind::EndOfFile:
            return "end of file";
        case TTokenKind::Integer:
            return "a number";
        case TTokenKind::String:
            return "a string";
        case TTokenKind::Symbol:
            return std::string("'") + t.symbol + "'";
        case TTokenKind::Name:
            break;
        }
        // Long names would only bloat the message.
        if (t.text.size() > 40)
            return "'" + t.text.substr(0, 40) + "...'";
        return "'" + t.text + "'";
    }

    // ---- lexer ----

    void Advance()
    {
        // True only for the first token, which starts a line although no line feed comes before
        // it.
        bool newline = atStart_;
        atStart_ = false;
        SkipSpace(newline);
        // A fresh token is needed each time: LexString appends to its units, and the parser may
        // have moved the old text out. Its default kind is EndOfFile, so running out of input
        // needs no more than the return below, however often Advance is called there.
        cur_ = TToken{};
        cur_.line = line_;
        cur_.startsLine = newline;
        if (pos_ >= text_.size())
            return;
        const char c = text_[pos_];
        if (IsNameStart(c))
            LexName();
        else if (IsDigit(c) || c == '-')
            LexInteger();
        else if (c == '\'' || c == '#')
            LexString();
        else if (c == ':' || c == '=' || c == '[' || c == ']' || c == '(' || c == ')' || c == ',' || c == '+') {
            cur_.kind = TTokenKind::Symbol;
            cur_.symbol = c;
            ++pos_;
        } else if (c == '{')
            Fail(line_, "binary data in braces is not supported");
        else if (c == '<')
            Fail(line_, "collections (< item ... end >) are not supported");
        else if (c == '$')
            Fail(line_, "hexadecimal numbers are not supported");
        else if (c > 0x20 && c < 0x7F)
            Fail(line_, std::string("unexpected character '") + c + "'");
        else
            Fail(line_, "unexpected byte " + HexByte(static_cast<unsigned char>(c)));
    }

    // Sets newline when it passes a line feed and otherwise leaves it as it was, which preserves
    // the mark of the first token.
    void SkipSpace(bool& newline)
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t') {
                ++pos_;
            } else if (c == '\n') {
                ++pos_;
                ++line_;
                newline = true;
            } else if (c == '\r') {
                if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n')
                    Fail(line_, "carriage return not followed by a line feed");
                // Only the carriage return is passed here; the line feed after it is counted in
                // the next round, so CR LF makes one line.
                ++pos_;
            } else {
                return;
            }
        }
    }

    // A dotted name such as Font.Color becomes a single token, while "Font." and "Font.1" fail.
    // Where dots are not allowed, IsPlainName turns the token down later.
    void LexName()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_]))
            ++pos_;
        while (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (pos_ >= text_.size() || !IsNameStart(text_[pos_]))
                Fail(line_, "expected a name after '.'");
            while (pos_ < text_.size() && IsNameChar(text_[pos_]))
                ++pos_;
        }
        cur_.kind = TTokenKind::Name;
        cur_.text.assign(text_.substr(start, pos_ - start));
    }

    // The value of the digits at pos_, every one of them consumed. Counting
    // stops once above `cap`, so that no run of digits overflows: a value
    // above cap comes back as one still above it.
    std::uint64_t LexDigits(std::uint64_t cap)
    {
        std::uint64_t value = 0;
        // With cap 65535 the digits 655369 count up to 65536, and the last 9 is merely passed
        // over. The result stays below cap * 10 + 10, far within 64 bits.
        for (; pos_ < text_.size() && IsDigit(text_[pos_]); ++pos_)
            if (value <= cap)
                value = value * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
        return value;
    }

    void LexInteger()
    {
        const bool negative = text_[pos_] == '-';
        if (negative) {
            ++pos_;
            if (pos_ >= text_.size() || !IsDigit(text_[pos_]))
                Fail(line_, "'-' must be followed by digits");
        }
        // The cap is the magnitude of the lowest 32-bit integer, the largest one that either sign
        // can need.
        const std::uint64_t value = LexDigits(2147483648u);
        if (pos_ < text_.size()) {
            const char next = text_[pos_];
            // Tested ahead of the name characters, since 'e' is one of them and 1e5 would
            // otherwise be reported as malformed.
            if (next == '.' || next == 'e' || next == 'E')
                Fail(line_, "floating-point values are not supported");
            // Without this, 12ab would split into a number and a name.
            if (IsNameChar(next))
                Fail(line_, "malformed number");
        }
        // The limit depends on the sign: -2147483648 passes, 2147483648 does not.
        if (value > (negative ? 2147483648u : 2147483647u))
            Fail(line_, "integer outside the 32-bit range");
        cur_.kind = TTokenKind::Integer;
        cur_.integer = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    }

    // Pieces join only when nothing separates them, so a run never spans lines.
    void LexString()
    {
        cur_.kind = TTokenKind::String;
        // 'a'#1082'b' gives one token of three units: a, U+043A, b.
        while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
            if (text_[pos_] == '\'')
                LexQuoted();
            else
                LexEscape();
        }
    }

    void LexQuoted()
    {
        ++pos_;
        for (;;) {
            // A line end closes no string, so a forgotten quote is reported on its own line
            // instead of swallowing the next ones.
            if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                Fail(line_, "unterminated string");
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '\'') {
                // A doubled quote stands for one quote inside the string: 'it''s' reads as it's. A
                // quote followed by anything else ends the piece, so '' alone is an empty string.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                    cur_.units.push_back(u'\'');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return;
            }
            if (c >= 0x80)
                Fail(line_, "non-ASCII byte " + HexByte(c) + " in a quoted string; write it as a #NNNN escape");
            if (c < 0x20 || c == 0x7F)
                Fail(line_, "control character " + HexByte(c) + " in a quoted string; write it as a #NN escape");
            cur_.units.push_back(static_cast<char16_t>(c));
            ++pos_;
        }
    }

    void LexEscape()
    {
        ++pos_;
        if (pos_ >= text_.size() || !IsDigit(text_[pos_]))
            Fail(line_, "'#' must be followed by decimal digits");
        const std::uint64_t code = LexDigits(0xFFFF);
        if (code > 0xFFFF)
            Fail(line_, "character code after '#' exceeds 65535");
        // The check above makes the cast lossless. Half of a surrogate pair is let through here,
        // because its partner may come in a later piece; AppendUnits does the pairing.
        cur_.units.push_back(static_cast<char16_t>(code));
    }

    // ---- parser ----

    bool IsKeyword(std::string_view word) const
    {
        // Keywords have no token kind of their own; they are names recognised by comparison, in
        // any letter case.
        return cur_.kind == TTokenKind::Name && SameDfmName(cur_.text, word);
    }
    bool IsSymbol(char s) const { return cur_.kind == TTokenKind::Symbol && cur_.symbol == s; }
    // Words that may not serve as a name or a value, so that a construct left incomplete does not
    // swallow the 'end' or 'object' after it.
    bool IsReserved() const
    {
        return IsKeyword("object") || IsKeyword("end") || IsKeyword("inherited") || IsKeyword("inline");
    }

    // Does nothing for any other token, so the caller goes on to its own check and message.
    void RejectUnsupportedHeader()
    {
        if (IsKeyword("inherited") || IsKeyword("inline"))
            Fail(cur_.line, "'" + cur_.text + "' objects are not supported");
    }

    void ExpectLineEnd(const std::string& after)
    {
        // cur_ is already the token after the construct, so a line end shows in that token's
        // startsLine. The end of the file will do as well.
        if (cur_.kind != TTokenKind::EndOfFile && !cur_.startsLine)
            Fail(cur_.line, "expected end of line after " + after + ", found " + Describe(cur_));
    }

    // For object names, class names and set elements; property names and identifier values may
    // contain dots.
    bool IsPlainName() const
    {
        return cur_.kind == TTokenKind::Name && cur_.text.find('.') == std::string::npos && !IsReserved();
    }

    TDfmObject ParseObject(int depth)
    {
        TDfmObject obj;
        obj.line = cur_.line;
        // Each level of nesting is one more recursive call, so this limit also bounds the use of
        // the stack. The root counts as level 1.
        if (depth > DfmMaxDepth)
            Fail(obj.line, "objects nested deeper than " + std::to_string(DfmMaxDepth) + " levels");
        Advance();
        // The startsLine tests here and below keep the whole header on the line of 'object'.
        if (!IsPlainName() || cur_.startsLine)
            Fail(obj.line, "expected an object name after 'object'");
        obj.name = std::move(cur_.text);
        Advance();
        if (!IsSymbol(':') || cur_.startsLine)
            Fail(obj.line, "expected ':' after object name '" + obj.name + "'");
        Advance();
        if (!IsPlainName() || cur_.startsLine)
            Fail(obj.line, "expected a class name after '" + obj.name + ":'");
        obj.className = std::move(cur_.text);
        Advance();
        ExpectLineEnd("the object header");

        // Entered before the children are read, so a child cannot repeat its parent's name. The
        // key is in upper case, which makes Label1 and LABEL1 collide; emplace keeps the first
        // entry, whose line the message quotes.
        const auto [it, fresh] = objectLines_.emplace(UpperCase(obj.name), obj.line);
        if (!fresh)
            Fail(obj.line, "object name '" + obj.name + "' already used on line " + std::to_string(it->second));

        // Property names need to be unique only within one object, hence a map for each call.
        std::map<std::string, int> propertyLines;
        bool hadChild = false;
        for (;;) {
            if (cur_.kind == TTokenKind::EndOfFile)
                Fail(cur_.line, "unexpected end of file: object '" + obj.name + "' from line " +
                                    std::to_string(obj.line) + " has no 'end'");
            if (IsKeyword("end")) {
                Advance();
                ExpectLineEnd("'end'");
                return obj;
            }
            if (IsKeyword("object")) {
                // The nested call returns with cur_ already past the child's 'end' line, so no
                // Advance is needed before the next round.
                obj.children.push_back(ParseObject(depth + 1));
                hadChild = true;
                continue;
            }
            // These headers are Name tokens too and would otherwise be taken for property names.
            RejectUnsupportedHeader();
            if (cur_.kind != TTokenKind::Name)
                Fail(cur_.line, "expected a property name, 'object' or 'end', found " + Describe(cur_));
            if (hadChild)
                Fail(cur_.line, "property '" + cur_.text + "' after a child object; properties come first");
            obj.properties.push_back(ParseProperty(propertyLines));
        }
    }

    TDfmProperty ParseProperty(std::map<std::string, int>& seen)
    {
        TDfmProperty prop;
        prop.line = cur_.line;
        prop.name = std::move(cur_.text);
        // The full dotted name is the key: Font.Name and Font.Size can stand together, a second
        // Font.Name cannot.
        const auto [it, fresh] = seen.emplace(UpperCase(prop.name), prop.line);
        if (!fresh)
            Fail(prop.line, "property '" + prop.name + "' repeated (first on line " + std::to_string(it->second) + ")");
        Advance();
        if (!IsSymbol('=') || cur_.startsLine)
            Fail(prop.line, "expected '=' after property name '" + prop.name + "'");
        const int equalsLine = cur_.line;
        Advance();
        // The value must begin on the line of the '='. Otherwise an empty "Left =" followed by
        // "Top = 5" would take Top as the value of Left.
        if (cur_.kind == TTokenKind::EndOfFile || cur_.startsLine)
            Fail(equalsLine, "missing value after '" + prop.name + " ='");
        prop.value = ParseValue(false);
        // The value itself may span several lines, as sets, lists and strings joined by '+' do;
        // only what follows it must start a new line.
        ExpectLineEnd("the value of '" + prop.name + "'");
        return prop;
    }

    // inList is true for the elements of a list, where sets and further lists are refused; the
    // recursion through ParseList therefore goes no deeper than one level.
    TDfmValue ParseValue(bool inList)
    {
        TDfmValue v;
        v.line = cur_.line;
        switch (cur_.kind) {
        case TTokenKind::Integer:
            v.kind = TDfmValue::Kind::Integer;
            v.integer = cur_.integer;
            Advance();
            return v;
        case TTokenKind::Name:
            // A reserved word leaves the switch and ends in the failure below it.
            if (IsReserved())
                break;
            v.kind = TDfmValue::Kind::Identifier;
            v.identifier = std::move(cur_.text);
            Advance();
            return v;
        case TTokenKind::String:
            ParseString(v);
            return v;
        case TTokenKind::Symbol:
            if (cur_.symbol == '[') {
                if (inList)
                    Fail(cur_.line, "sets inside lists are not supported");
                ParseSet(v);
                return v;
            }
            if (cur_.symbol == '(') {
                if (inList)
                    Fail(cur_.line, "nested lists are not supported");
                ParseList(v);
                return v;
            }
            break;
        case TTokenKind::EndOfFile:
            break;
        }
        Fail(cur_.line, "expected a value, found " + Describe(cur_));
    }

    void ParseString(TDfmValue& v)
    {
        v.kind = TDfmValue::Kind::String;
        // The units must be taken before Advance, which replaces cur_.
        AppendUnits(v.string, cur_.units, cur_.line);
        Advance();
        // Line starts are not checked around '+', so a long string may continue on the next line,
        // with the '+' on either one.
        while (IsSymbol('+')) {
            const int plusLine = cur_.line;
            Advance();
            if (cur_.kind != TTokenKind::String)
                Fail(plusLine, "'+' must be followed by a string");
            AppendUnits(v.string, cur_.units, cur_.line);
            Advance();
        }
        // Catches a value that ends in a high half. Past this point pendingHigh_ is false again,
        // as the next string value needs it to be.
        if (pendingHigh_)
            Fail(pendingHighLine_, "high surrogate not followed by a low surrogate");
    }

    // Pairing is checked over the whole value: a pair may be split between pieces.
    void AppendUnits(std::u16string& out, const std::u16string& units, int line)
    {
        for (const char16_t u : units) {
            const bool high = vcl::IsHighSurrogate(u);
            const bool low = vcl::IsLowSurrogate(u);
            if (pendingHigh_) {
                // A second high half fails here too: only a low one may follow.
                if (!low)
                    Fail(pendingHighLine_, "high surrogate not followed by a low surrogate");
                pendingHigh_ = false;
            } else if (low) {
                Fail(line, "low surrogate without a preceding high surrogate");
            } else if (high) {
                pendingHigh_ = true;
                // The line is kept because the missing partner may be noticed only in a piece
                // further down. #55357 in one piece and #56832 at the start of the next make the
                // pair for U+1F600.
                pendingHighLine_ = line;
            }
            out.push_back(u);
        }
    }

    void ParseSet(TDfmValue& v)
    {
        v.kind = TDfmValue::Kind::Set;
        const int openLine = cur_.line;
        const std::string unclosed =
            "unexpected end of file: set opened on line " + std::to_string(openLine) + " has no ']'";
        Advance();
        // Only an empty set may close here. After a comma the loop wants another element, so [a,]
        // fails.
        if (IsSymbol(']')) {
            Advance();
            return;
        }
        for (;;) {
            if (cur_.kind == TTokenKind::EndOfFile)
                Fail(cur_.line, unclosed);
            if (!IsPlainName())
                Fail(cur_.line, "expected a set element, found " + Describe(cur_));
            // Elements are stored in the order written, and repeated ones are kept.
            v.set.push_back(std::move(cur_.text));
            Advance();
            if (IsSymbol(']')) {
                Advance();
                return;
            }
            if (cur_.kind == TTokenKind::EndOfFile)
                Fail(cur_.line, unclosed);
            if (!IsSymbol(','))
                Fail(cur_.line, "expected ',' or ']' in set, found " + Describe(cur_));
            Advance();
        }
    }

    void ParseList(TDfmValue& v)
    {
        v.kind = TDfmValue::Kind::List;
        const int openLine = cur_.line;
        Advance();
        // Elements stand side by side without commas: ('a' 'b') holds two strings, ('a' + 'b')
        // one. An empty list is allowed.
        while (!IsSymbol(')')) {
            if (cur_.kind == TTokenKind::EndOfFile)
                Fail(cur_.line,
                     "unexpected end of file: list opened on line " + std::to_string(openLine) + " has no ')'");
            // Most likely the ')' was forgotten and the object's 'end' reached, so the message
            // points to the opening line rather than to a bad value.
            if (IsReserved())
                Fail(cur_.line, "list opened on line " + std::to_string(openLine) + " has no ')'");
            v.list.push_back(ParseValue(true));
        }
        Advance();
    }

    std::string_view text_;
    std::string_view source_;
    // The first byte not yet lexed, just past the token in cur_.
    std::size_t pos_ = 0;
    int line_ = 1;
    bool atStart_ = true;
    TToken cur_;
    // Carries a high half from one AppendUnits call to the next within a string value.
    bool pendingHigh_ = false;
    int pendingHighLine_ = 0;
    std::map<std::string, int> objectLines_;  // names are unique across the whole form
};

}  // namespace

EDfmError::EDfmError(std::string_view sourceName, int line, std::string_view reason)
    : Exception(std::string(sourceName) + " line " + std::to_string(line) + ": " + std::string(reason)), line_(line)
{
}

bool SameDfmName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpCase(a[i]) != UpCase(b[i]))
            return false;
    return true;
}

// Returns null when there is no such property. The pointer leads into the properties vector, so
// changing that vector can invalidate it. Dotted names are compared whole: "Font" does not find
// Font.Name.
const TDfmProperty* TDfmObject::FindProperty(std::string_view propertyName) const
{
    for (const TDfmProperty& p : properties)
        if (SameDfmName(p.name, propertyName))
            return &p;
    return nullptr;
}

TDfmObject ReadDfm(std::string_view text, std::string_view sourceName)
{
    if (text.size() > DfmMaxInputSize)
        throw EDfmError(sourceName, 1, "input larger than 1 MiB");
    return TReader(text, sourceName).Run();
}
