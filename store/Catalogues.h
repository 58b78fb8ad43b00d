#pragma once
// The four catalogue files of a data package - channel.chl, categor.ctl, favorit.fvl and
// macros.mcl - read into plain records and written back. Texts are Windows-1251.
//
// Reading: "<DirOfData><name>", else "Data\Default\<name>", else an empty list; nothing is
// ever reported. Writing: "<DirOfData><name>" (or the name itself when it has a folder
// part), atomically, so a failed write leaves the previous file as it was.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "LogoSpec.h"
#include "Records.h"

inline constexpr std::string_view kChannelFile = "channel.chl";
inline constexpr std::string_view kTypeFile = "categor.ctl";
inline constexpr std::string_view kFavoriteFile = "favorit.fvl";
inline constexpr std::string_view kMacroFile = "macros.mcl";

// ---- Record lines -------------------------------------------------------------------

// "Name = Value": cut at the first "=" without a "\" in front; "\=" in the name becomes "=".
// A line without "=" is all name.
void CutRecordLine(std::string_view line, std::string& name, std::string& value);
// Takes the next comma-separated field off the front of rest ("\," inside it becomes ",").
// When no unescaped "," is left, the whole rest is the field and rest becomes empty.
std::string NextField(std::string& rest);

// The record lines of a catalogue: a name without a folder part by the location rule above,
// a name with one as it is, without fallback. Empty when nothing can be read.
std::vector<std::string> ReadCatalogueLines(std::string_view fileName);
// Where a writer puts a catalogue of that name.
std::string CatalogueWritePath(std::string_view fileName);

// ---- Channels -----------------------------------------------------------------------

// What the channel box shows as a channel's picture.
enum class TChannelPicture {
  None,     // an empty channel line: no picture at all
  Default,  // the default channel picture
  Logo,     // the logo of the LogoSpec; the default picture when it cannot be loaded
};

struct TChannelLogo {
  TChannelPicture picture = TChannelPicture::None;
  TLogoSpecParts logoSpec;   // filled for TChannelPicture::Logo
  std::string path;      // the logo file found (FindLogoFile), empty when none was
};

// One entry of the channel box: entry 0 is the all-channels entry, real channels count
// from 1. The GUI puts the loaded picture into channel.FPicture.
struct TChannelEntry {
  std::string name;
  TChannel channel;
  TChannelLogo logo;
};
using TChannelList = std::vector<TChannelEntry>;

// "[Все каналы]" in Windows-1251.
const std::string& AllChannelsName();

// Fills channel from the value of one channel line (everything but the picture, which the
// result describes). The lines of one list share `logoFiles` when one is given.
TChannelLogo AddChannel(std::string_view value, TChannel& channel, TLogoFiles* logoFiles = nullptr);

// Entry 0, then every enabled channel of channel.chl in file order.
TChannelList ReadChannels();

// A listing file name from channel.chl is used only when it names a plain file inside the
// week folder: not empty, no "/", "\" or ":", no control character (a NUL above all), not
// "." or "..", and not the week's own checksum file dir.crc. A channel with any other name reads as empty and is never written.
bool IsSafeListingFileName(std::string_view fileName);

// One row of the channel editor's list.
struct TChannelRow {
  std::string name;
  bool enabled = true;
  TChannel channel;
};
// The first "channel<n>.vdg" with n from position on that no row's file uses (compared
// ignoring letter case).
std::string NewChannelFileName(const std::vector<TChannelRow>& rows, std::size_t position);
// The line of one row: "@" for a disabled row, "Name = file", then logo, shift (only when
// not 0), ignore flag "1", description and synonyms; an empty field is a bare ","; trailing
// blanks and commas are cut, an escaped comma ending the text stays. Everything reads back
// as written: "=" in the name and "," in every field are escaped, and a field that ends
// with "\" gets a blank before the next separator.
std::string ChannelLine(const TChannelRow& row);
// Writes the rows as a channel list. A row without a file name gets the first free
// "channel<n>.vdg" from its position on (NewChannelFileName), which it keeps. Nothing is
// written, and true returned, for an empty list.
bool WriteChannels(std::string_view fileName, std::vector<TChannelRow>& rows);

// ---- Names and fields that any typed text survives ---------------------------------

// A record name as written: a leading "@", "_", ";" or "\" (which a reader would take for a
// prefix, a comment or an escape) gets a "\" in front, and every "=" is written "\=".
std::string EscapeRecordName(std::string_view name);
// The reader's side for a name already cut from its line ("\=" resolved): the "\" in front
// of a leading "@", "_", ";" or "\" is dropped.
std::string UnescapeRecordName(std::string_view name);
// A field that more fields follow: every "," written "\,", and a blank after a trailing
// "\", which would otherwise escape the separating comma.
std::string EscapeField(std::string_view field);

// ---- Categories ---------------------------------------------------------------------

// Every category of categor.ctl in file order, disabled ones included.
std::vector<TType> ReadTypes();
// The same for any category list file: a name without a folder part by the location rule
// above, a name with one as it is.
std::vector<TType> ReadTypes(std::string_view fileName);
// "@" (disabled) "_" (black list) title " = " logo ", " words, trailing blanks, "," and ";"
// cut. The title and the logo are escaped as above; the words are written as they stand
// (JoinTypeWords makes them).
std::string TypeLine(const TType& type);
// Writes nothing (and leaves an existing file alone) for an empty list; true then. False
// when the file could not be written.
bool WriteTypes(std::string_view fileName, const std::vector<TType>& types);

// One entry of a key-phrase list: the words a title must contain and those it must not.
struct TKeyPhraseRow {
  std::string contains;
  std::string notContains;
  bool operator==(const TKeyPhraseRow&) const = default;
};
// The entries of a key-phrase list: cut at every ";", each entry trimmed and cut at its
// first unescaped "|" ("\|" in the contains side is a "|"), both sides trimmed; an entry
// with both sides empty is left out.
std::vector<TKeyPhraseRow> SplitTypeWords(std::string_view words);
// The entries back into a list: the contains side ("|" escaped, a blank after a trailing
// "\"), "|" and the trimmed not-contains side when there is one, ";" after each once the
// text is not empty; trailing blanks, ";" and unescaped "|" cut. A ";" has no escape: an
// entry holding one reads back as two (KeyPhraseHasNoSeparator).
std::string JoinTypeWords(const std::vector<TKeyPhraseRow>& rows);
// An entry moved in from elsewhere: ";" + the entry, then the trailing cut above. Nothing
// changes when both sides are empty.
void AppendTypeWords(std::string& words, const TKeyPhraseRow& row);
// A text may stand in an entry when it holds no ";", the separator of entries.
bool KeyPhraseHasNoSeparator(std::string_view text);

// ---- Favourites ---------------------------------------------------------------------

using TFavorWords = std::array<std::string, 3>;
// Stores each named level's key phrases into words; a level the file does not name keeps
// what words held. Names are "Normal", "Good", "Cool", matched ignoring ASCII case; the
// later of two lines with one name wins.
void ReadFavorites(TFavorWords& words);
// Always writes the three level lines, "Normal = " with its trailing blank when empty.
bool SaveFavorits(const TFavorWords& words);

// ---- Macros -------------------------------------------------------------------------

// The enabled macros for the macro bar: the command text without "|" and upper-cased.
std::vector<TMacros> ReadMacros();

// One row of the macro editor: disabled macros included (title without the "@"), the
// command text exactly as stored ("|" for line breaks).
struct TMacroRow {
  TMacros macro;
  bool enabled = true;
};
std::vector<TMacroRow> ReadMacroRows(std::string_view fileName);
// "@" (disabled) title " = " logo ", " command text folded ("|" for each line break; a text
// with bare LF line ends, as text widgets give it, is first turned into CR LF), trailing
// blanks, "," and ";" cut. Title and logo escaped as above.
std::string MacroLine(const TMacroRow& row);
// Writes nothing (and leaves an existing file alone) for an empty list; true then. False
// when the file could not be written.
bool WriteMacros(std::string_view fileName, const std::vector<TMacroRow>& rows);
// LF line ends (with or without CR before them) as CR LF.
std::string ToCrLf(std::string_view text);
