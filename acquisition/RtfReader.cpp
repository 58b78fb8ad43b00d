#include "RtfReader.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "Encoding.h"

namespace {

// Groups nested deeper than this are still counted, so the braces pair up, but they share
// the state of the deepest stacked group.
constexpr std::size_t kMaxDepth = 512;
// The cap is applied after each digit, so the largest value in between is 100,000,009 and the
// result fits an int.
constexpr int kMaxParameter = 10'000'000;
// Letters past this are consumed but not stored. The longest word known here has 18 letters, so a
// cut word matches nothing.
constexpr std::size_t kMaxWordLength = 32;

// Destinations whose text is never shown.
constexpr std::array<std::string_view, 34> kSkippedDestinations = {
    "fonttbl",  "filetbl",   "stylesheet", "listtable", "listoverridetable", "revtbl",     "rsidtbl",
    "info",     "pict",      "object",     "objdata",   "header",            "headerl",    "headerr",
    "headerf",  "footer",    "footerl",    "footerr",   "footerf",           "footnote",   "fldinst",
    "xmlnstbl", "generator", "themedata",  "datastore", "latentstyles",      "pgdsctbl",   "shp",
    "shpinst",  "nonshppict", "bkmkstart", "bkmkend",   "colorschememapping", "mmathPr"};

// U+2014, for example, becomes E2 80 94. Unit joins or replaces surrogates beforehand, so none are
// encoded here.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class TDestination { Text, ColorTable };

// What a closing brace undoes. A nested group starts with a copy, so everything inside a hidden
// destination is hidden too.
struct TGroupState {
  TRtfFormat format;
  TRtfAlign align = TRtfAlign::Left;
  int unicodeSkip = 1;  // "\ucN": characters that stand in for each "\u"
  bool skip = false;    // inside a destination that is not shown
  bool listText = false;  // the number or bullet of a list item, laid out with tabs we cannot show
  TDestination destination = TDestination::Text;
};

class TRtfParser {
 public:
  explicit TRtfParser(std::string_view in) : in_(in) {}

  TRtfDocument Run() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      switch (c) {
        case '{':
          OpenGroup();
          break;
        case '}':
          CloseGroup();
          break;
        case '\\':
          Control();
          break;
        case '\r':
        case '\n':
        case '\0':
          break;
        default:
          Byte(static_cast<unsigned char>(c));
          break;
      }
    }
    // Half a pair at the very end may be the only text of the last paragraph, so it is written
    // before the check for runs. That check keeps a file ending in "\par" from gaining an empty
    // paragraph.
    FlushSurrogate();
    if (!current_.Runs.empty()) EndParagraph();
    return std::move(doc_);
  }

 private:
  void OpenGroup() {
    // With 512 groups stacked, the 513th "{" only raises overflow_, and its "}" lowers it again
    // without touching the stack.
    if (stack_.size() < kMaxDepth)
      stack_.push_back(state_);
    else
      ++overflow_;
    pendingSkip_ = 0;
  }

  void CloseGroup() {
    // Overflowed groups are the innermost ones, so they close first. A "}" with nothing open is
    // ignored.
    if (overflow_ > 0) {
      --overflow_;
    } else if (!stack_.empty()) {
      // True only on leaving the table's own group, not a group nested in it; a last colour
      // without its ";" is kept if it set a component.
      if (state_.destination == TDestination::ColorTable && stack_.back().destination != TDestination::ColorTable)
        EndColor(false);
      state_ = stack_.back();
      stack_.pop_back();
    }
    pendingSkip_ = 0;
  }

  void Control() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      Symbol(c);
      return;
    }
    std::string word;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) {
      if (word.size() < kMaxWordLength) word += in_[pos_];
      ++pos_;
    }
    bool hasParameter = false;
    bool negative = false;
    long long value = 0;
    // A minus belongs to the word only when a digit follows; in "\b-" it stays text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && plat::IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && plat::IsDigit(in_[pos_])) {
      hasParameter = true;
      value = std::min<long long>(value * 10 + (in_[pos_] - '0'), kMaxParameter);
      ++pos_;
    }
    // Exactly one space ends a control word; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    const int parameter = static_cast<int>(negative ? -value : value);
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    Word(word, hasParameter, parameter);
  }

  void Symbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Byte(static_cast<unsigned char>(c));
        break;
      case '\'': {
        // Without two hex digits only the "\'" is consumed, and what follows is read as usual.
        // "\'e0" gives 14 * 16 + 0 = 224.
        if (pos_ + 1 < in_.size() && HexValue(in_[pos_]) >= 0 && HexValue(in_[pos_ + 1]) >= 0) {
          const int byte = HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]);
          pos_ += 2;
          Byte(static_cast<unsigned char>(byte));
        }
        break;
      }
      case '~':
        Character(0xA0);
        break;
      case '_':
        Character('-');
        break;
      case '*':
        state_.skip = true;
        break;
      // For a backslash before CR LF, the CR ends the paragraph and Run ignores the LF, so only
      // one paragraph ends.
      case '\r':
      case '\n':
        Paragraph();
        break;
      case '\t':
        Character('\t');
        break;
      default:
        break;  // "\-" (optional hyphen) and anything unknown
    }
  }

  void Word(const std::string& word, bool hasParameter, int parameter) {
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !hasParameter || parameter != 0;
    // Destinations are tested before formatting, and the colour table takes all remaining words
    // while it is open, so none of them can change the text format.
    if (std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) != kSkippedDestinations.end()) {
      state_.skip = true;
    } else if (word == "colortbl") {
      state_.destination = TDestination::ColorTable;
      colors_.clear();
      color_ = TRtfColor{};
    } else if (state_.destination == TDestination::ColorTable) {
      const auto level = static_cast<std::uint8_t>(std::clamp(parameter, 0, 255));
      // Any component clears Auto, so an explicit black differs from an empty entry.
      if (word == "red") {
        color_.Red = level;
        color_.Auto = false;
      } else if (word == "green") {
        color_.Green = level;
        color_.Auto = false;
      } else if (word == "blue") {
        color_.Blue = level;
        color_.Auto = false;
      }
    } else if (word == "b") {
      state_.format.Bold = on;
    } else if (word == "i") {
      state_.format.Italic = on;
    } else if (word == "ul") {
      state_.format.Underline = on;
    } else if (word == "ulnone") {
      state_.format.Underline = false;
    } else if (word == "fs") {
      // "\fs0" is ignored, while "\fs5000" is cut to 2000, that is 1000 pt.
      if (hasParameter && parameter > 0) state_.format.HalfPoints = std::clamp(parameter, 2, 2000);
    } else if (word == "cf") {
      // The colour is copied, so a later table does not recolour earlier text. An index beyond the
      // table gives the default colour.
      state_.format.Color = parameter >= 0 && static_cast<std::size_t>(parameter) < colors_.size()
                                ? colors_[static_cast<std::size_t>(parameter)]
                                : TRtfColor{};
    } else if (word == "plain") {
      state_.format = TRtfFormat{};
    } else if (word == "pard") {
      state_.align = TRtfAlign::Left;
    } else if (word == "ql") {
      state_.align = TRtfAlign::Left;
    } else if (word == "qc") {
      state_.align = TRtfAlign::Center;
    } else if (word == "qr") {
      state_.align = TRtfAlign::Right;
    } else if (word == "qj") {
      state_.align = TRtfAlign::Justify;
    } else if (word == "listtext" || word == "pntext") {
      state_.listText = true;
    } else if (word == "cell" || word == "nestcell") {
      // The separator is written only when the next cell has text, so a row does not end
      // in a tab; empty cells in between still keep their columns.
      ++pendingCells_;
    } else if (word == "row" || word == "nestrow") {
      // Paragraph returns before its own reset in a hidden destination, so the count is cleared
      // here as well.
      pendingCells_ = 0;
      Paragraph();
    } else if (word == "par" || word == "sect" || word == "page") {
      Paragraph();
    } else if (word == "line") {
      Character(0x2028);
    } else if (word == "tab") {
      Character(state_.listText ? ' ' : '\t');
    } else if (word == "emdash") {
      Character(0x2014);
    } else if (word == "endash") {
      Character(0x2013);
    } else if (word == "bullet") {
      Character(0x2022);
    } else if (word == "lquote") {
      Character(0x2018);
    } else if (word == "rquote") {
      Character(0x2019);
    } else if (word == "ldblquote") {
      Character(0x201C);
    } else if (word == "rdblquote") {
      Character(0x201D);
    } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
      Character(' ');
    } else if (word == "uc") {
      if (hasParameter) state_.unicodeSkip = std::clamp(parameter, 0, 16);
    } else if (word == "u") {
      if (hasParameter) {
        const int unit = parameter < 0 ? parameter + 65536 : parameter;
        if (unit > 0 && unit <= 0xFFFF) Unit(static_cast<char16_t>(unit));
        pendingSkip_ = state_.unicodeSkip;
      }
    }
  }

  // A character of the text (a raw byte or "\'hh"): Windows-1251.
  void Byte(unsigned char b) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (state_.skip) return;
    if (state_.destination == TDestination::ColorTable) {
      if (b == ';') EndColor(true);
      return;
    }
    if (b < 0x20 && b != '\t') return;
    Character(plat::Cp1251ToUnicode(b));
  }

  // A ";" always adds an entry, even an empty one, because "\cfN" counts positions: in
  // "{\colortbl;\red255;}" entry 0 is the default colour and entry 1 is red.
  void EndColor(bool always) {
    if (always || !color_.Auto) colors_.push_back(color_);
    color_ = TRtfColor{};
  }

  // One UTF-16 unit of "\uN"; a surrogate pair becomes one character.
  void Unit(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      FlushSurrogate();
      highSurrogate_ = unit;
      return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (highSurrogate_ != 0) {
        const char32_t cp = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
        // Cleared first, or Character would write U+FFFD before the joined character.
        highSurrogate_ = 0;
        Character(cp);
      } else {
        Character(0xFFFD);
      }
      return;
    }
    Character(unit);
  }

  void FlushSurrogate() {
    if (highSurrogate_ == 0) return;
    highSurrogate_ = 0;
    Emit(0xFFFD);
  }

  void Character(char32_t cp) {
    FlushSurrogate();
    Emit(cp);
  }

  void Emit(char32_t cp) {
    if (state_.skip || state_.destination != TDestination::Text || cp == 0) return;
    // "A\cell\cell B\cell\row" gives A, two tabs and B; the tab of the last cell is never written.
    for (; pendingCells_ > 0; --pendingCells_) Append('\t');
    Append(cp);
  }

  void Append(char32_t cp) {
    // Formats are compared only when text arrives, so switching bold on and off with nothing
    // between leaves no empty run.
    if (current_.Runs.empty() || !(current_.Runs.back().Format == state_.format))
      current_.Runs.push_back(TRtfRun{std::string(), state_.format});
    AppendUtf8(current_.Runs.back().Text, cp);
  }

  void Paragraph() {
    if (state_.skip || state_.destination != TDestination::Text) return;
    // Flushed before the paragraph ends, so the replacement character lands in the paragraph it
    // belongs to.
    FlushSurrogate();
    pendingCells_ = 0;
    EndParagraph();
  }

  void EndParagraph() {
    // Alignment is read at the end, so the last one set applies to the whole paragraph, and it
    // carries over to the next until changed.
    current_.Align = state_.align;
    doc_.Paragraphs.push_back(std::move(current_));
    current_ = TRtfParagraph{};
  }

  // A view only: the caller's bytes must outlive the parser.
  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<TGroupState> stack_;
  std::size_t overflow_ = 0;
  TGroupState state_;
  int pendingSkip_ = 0;
  int pendingCells_ = 0;  // cells ended since the last text of this row
  // 0 when no first half is waiting.
  char16_t highSurrogate_ = 0;
  std::vector<TRtfColor> colors_;
  TRtfColor color_;
  TRtfParagraph current_;
  TRtfDocument doc_;
};

}  // namespace

std::string TRtfParagraph::Text() const {
  std::string text;
  for (const TRtfRun& run : Runs) text += run.Text;
  return text;
}

std::string TRtfDocument::PlainText() const {
  std::string text;
  for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
    // A separator goes between paragraphs only, so an empty last paragraph shows as a trailing
    // line break.
    if (i > 0) text += '\n';
    text += Paragraphs[i].Text();
  }
  return text;
}

// Input shorter than five bytes, or empty, simply compares unequal.
bool IsRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

// The signature is not checked: plain text comes out as one paragraph with its line breaks
// dropped.
TRtfDocument ReadRtf(std::string_view bytes) { return TRtfParser(bytes).Run(); }
