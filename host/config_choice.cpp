// ApplyRequest and the matching of names against the panel's lists.
#include "host/config_choice.h"

#include <sndfile.h>

#include <cctype>
#include <cmath>
#include <cstdio>

#include "abi/sink_config.h"
#include "platform/win32.h"

namespace pexo_host {
namespace {

// Each byte is cast to unsigned char because tolower on a negative char, such as a UTF-8 byte, is
// undefined.
std::string Lower(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Everything but letters and digits is dropped, so "Signed 16 bit PCM" and "signed-16-bit_pcm"
// both become "signed16bitpcm".
std::string Compact(const std::string& text) {
  std::string compact;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return compact;
}

// With no space, find gives npos and substr returns the whole text.
std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

struct Alias {
  const char* extension;
  const char* format;    // a key of the panel's formats
  const char* encoding;  // "" for none
};
// An alias counts only when FindFormat finds its format among the panel's entries, so an alias for
// a format this panel lacks is ignored.
const Alias kAliases[] = {
    {"aif", "aiff", ""},    {"aifc", "aiff", ""}, {"snd", "au", ""},          {"wave", "wav", ""},
    {"bwf", "wav", ""},     {"ogg", "oga", ""},   {"opus", "oga", "Opus"},    {"mp3", "m1a", "MPEG Layer III"},
    {"mp2", "m1a", "MPEG Layer II"},              {"sph", "nist", ""},        {"svx", "iff", ""},
    {"8svx", "iff", ""},    {"ircam", "sf", ""},
};

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

}  // namespace

// An entry ".ext  ( Some Name )" gives extension "ext" and name "Some Name". Text without the "  (
// " separator gives both parts as the text without its leading dot. The outer " )" is cut only
// when it is present.
std::vector<FormatEntry> FormatEntries(const PanelDriver& panel) {
  std::vector<FormatEntry> formats;
  for (const ListEntry& entry : panel.Entries(kFormatListId)) {
    FormatEntry format;
    format.formatWord = entry.formatWord;
    const std::string& text = entry.text;
    size_t open = text.find("  ( ");
    size_t start = !text.empty() && text[0] == '.' ? 1 : 0;
    if (open != std::string::npos) {
      format.extension = text.substr(start, open - start);
      std::string rest = text.substr(open + 4);
      if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, " )") == 0) rest.resize(rest.size() - 2);
      format.name = rest;
    } else {
      format.extension = text.substr(start);
      format.name = text.substr(start);
    }
    // The extension, else a word of the name that no earlier key took.
    size_t paren = format.name.find('(');
    // Candidates are tried in order: extension, first word of the name, first word after the
    // name's first '(', then the extension with the entry's index. A second ".wav" entry named
    // "Foo (Bar)" gets "foo", else "bar", else "wav-1". An empty candidate counts as taken. If
    // every candidate is taken, the key stays empty.
    std::vector<std::string> candidates = {Lower(format.extension), Lower(FirstWord(format.name))};
    if (paren != std::string::npos) candidates.push_back(Lower(FirstWord(format.name.substr(paren + 1))));
    candidates.push_back(Lower(format.extension) + "-" + std::to_string(formats.size()));
    for (const std::string& candidate : candidates) {
      bool taken = candidate.empty();
      for (const FormatEntry& earlier : formats) taken = taken || earlier.key == candidate;
      if (!taken) {
        format.key = candidate;
        break;
      }
    }
    formats.push_back(format);
  }
  return formats;
}

const char* ByteOrderKey(int32_t formatWord) {
  // Only the endian bits are compared. A word without them is the file's default, and any other
  // endian value prints as "cpu".
  switch (formatWord & SF_FORMAT_ENDMASK) {
    case SF_ENDIAN_LITTLE:
      return "little";
    case SF_ENDIAN_BIG:
      return "big";
    case 0:
      return "default";
    default:
      return "cpu";
  }
}

bool SameEncodingName(const std::string& a, const std::string& b) { return Compact(a) == Compact(b); }

int FindFormat(const std::vector<FormatEntry>& formats, const std::string& text) {
  // A leading dot is dropped and case ignored, so ".WAV" finds the same entry as "wav".
  std::string wanted = Lower(!text.empty() && text[0] == '.' ? text.substr(1) : text);
  if (wanted.empty()) return -1;
  // The key first, so that "wav" is the first format of that extension.
  for (size_t i = 0; i < formats.size(); ++i) {
    if (formats[i].key == wanted) return static_cast<int>(i);
  }
  // This second pass runs only when no key matched. It takes the first entry whose extension,
  // first name word or whole name matches.
  for (size_t i = 0; i < formats.size(); ++i) {
    if (Lower(formats[i].extension) == wanted || Lower(FirstWord(formats[i].name)) == wanted ||
        Lower(formats[i].name) == wanted) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool FormatForExtension(const std::vector<FormatEntry>& formats, const std::string& extension,
                        InferredFormat* inferred) {
  // Unlike FindFormat, no dot is stripped here. The panel's own keys and extensions win over the
  // aliases, so "opus" maps to the Opus alias only when no entry already has that key or
  // extension.
  std::string wanted = Lower(extension);
  if (wanted.empty()) return false;
  for (const FormatEntry& format : formats) {
    if (format.key == wanted || Lower(format.extension) == wanted) {
      *inferred = {format.key, ""};
      return true;
    }
  }
  for (const Alias& alias : kAliases) {
    if (wanted == alias.extension && FindFormat(formats, alias.format) >= 0) {
      *inferred = {alias.format, alias.encoding};
      return true;
    }
  }
  return false;
}

std::vector<std::string> KnownExtensions(const std::vector<FormatEntry>& formats) {
  std::vector<std::string> known;
  // Duplicates are dropped by a linear scan. The order is each entry's extension and key in panel
  // order, then the usable aliases.
  auto add = [&known](const std::string& extension) {
    for (const std::string& seen : known) {
      if (seen == extension) return;
    }
    known.push_back(extension);
  };
  for (const FormatEntry& format : formats) {
    add(Lower(format.extension));
    add(format.key);
  }
  for (const Alias& alias : kAliases) {
    if (FindFormat(formats, alias.format) >= 0) add(alias.extension);
  }
  return known;
}

// The steps run format, encoding, byte order, quality, because choosing a format refills the
// encoding list, which is read again afterwards. The first failure returns at once and leaves the
// choices already made on the panel.
bool ApplyRequest(PanelDriver& panel, const ConfigRequest& request, std::string* error) {
  if (!request.format.empty()) {
    std::vector<FormatEntry> formats = FormatEntries(panel);
    int index = FindFormat(formats, request.format);
    if (index < 0) {
      std::vector<std::string> keys;
      for (const FormatEntry& format : formats) keys.push_back(format.key);
      *error = "no such format \"" + request.format + "\"; the formats are: " + Join(keys);
      return false;
    }
    // A user who finds the format already chosen leaves the list alone. One
    // who picks another format and says nothing of the encoding picks the
    // encoding of the same name again, when the new format offers it.
    if (panel.Selection(kFormatListId) != index) {
      // The current encoding's text is taken before Choose, since Choose replaces the list.
      // Afterwards the text must match exactly; if the new format lacks it, the panel's own
      // selection stays.
      std::string encoding;
      std::vector<ListEntry> encodings = panel.Entries(kEncodingListId);
      int selected = panel.Selection(kEncodingListId);
      if (selected >= 0 && static_cast<size_t>(selected) < encodings.size()) {
        encoding = encodings[static_cast<size_t>(selected)].text;
      }
      panel.Choose(kFormatListId, index);
      if (request.encoding.empty() && !encoding.empty()) {
        encodings = panel.Entries(kEncodingListId);
        for (size_t i = 0; i < encodings.size(); ++i) {
          if (encodings[i].text == encoding) {
            if (panel.Selection(kEncodingListId) != static_cast<int>(i)) panel.Choose(kEncodingListId, static_cast<int>(i));
            break;
          }
        }
      }
    }
  }
  if (!request.encoding.empty()) {
    std::vector<ListEntry> encodings = panel.Entries(kEncodingListId);
    int index = -1;
    // The first entry whose compacted name matches wins.
    for (size_t i = 0; i < encodings.size() && index < 0; ++i) {
      if (SameEncodingName(encodings[i].text, request.encoding)) index = static_cast<int>(i);
    }
    if (index < 0) {
      std::vector<std::string> names;
      for (const ListEntry& encoding : encodings) names.push_back("\"" + encoding.text + "\"");
      std::string choice = DescribeChoice(panel);
      *error = "no such encoding \"" + request.encoding + "\" for " + choice.substr(0, choice.rfind(", ")) +
               (names.empty() ? "; it offers none" : "; the encodings are: " + Join(names));
      return false;
    }
    if (panel.Selection(kEncodingListId) != index) panel.Choose(kEncodingListId, index);
  }
  if (!request.byteOrder.empty()) {
    std::vector<ListEntry> orders = panel.Entries(kByteOrderListId);
    int index = -1;
    std::vector<std::string> keys;
    for (size_t i = 0; i < orders.size(); ++i) {
      keys.push_back(ByteOrderKey(orders[i].formatWord));
      // The keys are collected for every entry even after a match, so that the error can list them
      // all. The request is lowercased, so "BIG" matches.
      if (index < 0 && keys.back() == Lower(request.byteOrder)) index = static_cast<int>(i);
    }
    if (index < 0) {
      *error = "byte order \"" + request.byteOrder + "\" is not offered for " + DescribeChoice(panel) +
               (keys.empty() ? "; it offers none" : "; the byte orders are: " + Join(keys));
      return false;
    }
    if (panel.Selection(kByteOrderListId) != index) panel.Choose(kByteOrderListId, index);
  }
  if (request.haveQuality) {
    // The quality is taken as hundredths of the slider: 0.75 gives 75, and 0.333 rounds to 33.
    int position = static_cast<int>(std::lround(request.quality * 100.0));
    if (panel.SliderPosition() != position) panel.MoveSlider(position);
  }
  return true;
}

// The result always has "format, encoding" form, with "no format" or "no encoding" when a
// selection is out of range. The callers that split at the last ", " rely on this.
std::string DescribeChoice(const PanelDriver& panel) {
  std::string text;
  int format = panel.Selection(kFormatListId);
  std::vector<FormatEntry> formats = FormatEntries(panel);
  text += format >= 0 && static_cast<size_t>(format) < formats.size() ? formats[static_cast<size_t>(format)].name
                                                                       : "no format";
  int encoding = panel.Selection(kEncodingListId);
  std::vector<ListEntry> encodings = panel.Entries(kEncodingListId);
  text += ", ";
  text += encoding >= 0 && static_cast<size_t>(encoding) < encodings.size()
              ? encodings[static_cast<size_t>(encoding)].text
              : "no encoding";
  return text;
}

bool QueryBlock(const PanelDriver& panel, std::vector<unsigned char>* block, std::string* error) {
  std::vector<unsigned char> answer = panel.Query();
  if (answer.size() < static_cast<size_t>(kSinkConfigBlockSize) ||
      !HasSinkTag(answer.data(), static_cast<int>(answer.size()), kSinkConfigBlockSize)) {
    *error = "the configuration panel answered no usable block";
    return false;
  }
  // A list without a selection gives its item data as CB_ERR.
  if (BlockFormatWord(answer.data()) == static_cast<int32_t>(CB_ERR)) {
    *error = "the configuration panel has no byte order to offer for " + DescribeChoice(panel);
    return false;
  }
  *block = std::move(answer);
  return true;
}

bool CannotWrite(int32_t formatWord) {
  // The major type and subtype are masked apart. A WAV word with the Layer III subtype gives true,
  // while the MPEG major with Layer III gives false.
  const int32_t major = formatWord & SF_FORMAT_TYPEMASK;
  const int32_t subtype = formatWord & SF_FORMAT_SUBMASK;
  if (major == SF_FORMAT_SD2) return true;
  if (subtype == SF_FORMAT_MPEG_LAYER_I || subtype == SF_FORMAT_MPEG_LAYER_II) return true;
  return subtype == SF_FORMAT_MPEG_LAYER_III && major != SF_FORMAT_MPEG;
}

std::string WhyCannotWrite(int32_t formatWord) {
  // Any word that is not SD2 gets the MPEG message, so this is meant for words CannotWrite
  // accepted.
  if ((formatWord & SF_FORMAT_TYPEMASK) == SF_FORMAT_SD2) {
    return "SD2 output is not offered: libsndfile writes its resource fork as a separate ._NAME file beside it";
  }
  return "libsndfile lists this encoding but cannot write it (it writes MPEG audio as Layer III, in MPEG files only)";
}

const char* QualityMeaning(int32_t formatWord) {
  // FLAC is checked on the major type first, because its subtypes are the PCM widths, which the
  // subtype switch below would send to the default.
  if ((formatWord & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) {
    return "FLAC compression, backwards: 1.0 is the fastest and largest file, 0.0 the smallest and slowest";
  }
  switch (formatWord & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_VORBIS:
      return "Vorbis sound quality: 1.0 is the best and largest, 0.0 the smallest";
    case SF_FORMAT_OPUS:
      return "Opus bit rate: 1.0 is the highest and largest, 0.0 the lowest";
    case SF_FORMAT_MPEG_LAYER_III:
      return "MP3 sound quality: 1.0 is the best and largest; libsndfile refuses 0.0";
    default:
      return "not used by this encoding";
  }
}

bool ReadSettings(const PanelDriver& panel, const SinkRegistration* sink, WriterSettings* settings,
                  std::string* error) {
  // On failure, settings->choice and settings->extension are left as they were. The sink must not
  // be null. A null extension from the writer falls back to "var".
  if (!QueryBlock(panel, &settings->block, error)) return false;
  settings->choice = DescribeChoice(panel);
  const char* extension = sink->extensionFor(settings->block.data(), static_cast<int>(settings->block.size()));
  settings->extension = extension != nullptr ? extension : "var";
  return true;
}

void PrintPanelSettings(const PanelDriver& panel) {
  std::string choice = DescribeChoice(panel);
  // With no ", " in the text, rfind gives npos, the format line shows the whole text and the
  // encoding line stays empty.
  size_t comma = choice.rfind(", ");
  std::printf("  format:     %s\n", choice.substr(0, comma).c_str());
  std::printf("  encoding:   %s\n", comma == std::string::npos ? "" : choice.substr(comma + 2).c_str());
  std::vector<ListEntry> orders = panel.Entries(kByteOrderListId);
  int order = panel.Selection(kByteOrderListId);
  std::printf("  byte order: %s\n",
              order >= 0 && static_cast<size_t>(order) < orders.size() ? ByteOrderKey(orders[static_cast<size_t>(order)].formatWord)
                                                                       : "(none)");
  std::printf("  quality:    %s\n", panel.QualityLabel().c_str());
  std::vector<unsigned char> block = panel.Query();
  // The panel is queried afresh here. Only the block's size is checked, not its tag as QueryBlock
  // does, before its format word is read.
  if (block.size() >= static_cast<size_t>(kSinkConfigBlockSize)) {
    std::printf("  (quality:   %s)\n", QualityMeaning(BlockFormatWord(block.data())));
  }
}

}  // namespace pexo_host
