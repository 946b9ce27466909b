// pexo-host demo: a test signal written through the plug-in in several
// formats, read back through its decoder, and compared with the original.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "abi/sink_config.h"
#include "host/audio_writer.h"
#include "host/cleanup.h"
#include "host/commands.h"
#include "host/config_choice.h"
#include "host/file_system.h"
#include "host/host_source.h"
#include "host/input_file.h"
#include "host/output_file.h"
#include "host/panel_driver.h"
#include "host/path_names.h"
#include "host/test_signal.h"
#include "host/time_format.h"

namespace pexo_host {
namespace {

const char kDemoUsage[] =
    "Usage: pexo-host demo [-d DIR] [-f] [--plugin FILE] [--ini FILE]\n"
    "\n"
    "Makes a two-second stereo test signal (440 Hz left, 1 kHz right, 48 kHz),\n"
    "writes it through the plug-in as WAV 24-bit, FLAC, Ogg Vorbis, Ogg Opus and\n"
    "CAF, reads each file back through the plug-in's decoder and prints the\n"
    "format, encoding, size, length and largest sample error against the signal.\n"
    "The files go to a new temporary folder, or to DIR (-f replaces files of the\n"
    "same names there).\n";

// One demo file: the format and encoding asked of the panel, and the file's name without its
// extension.
struct Target {
  const char* format;
  const char* encoding;
  const char* name;
};
// Five targets; the two "ogg" entries differ only in encoding and so write different files.
const Target kTargets[] = {
    {"wav", "Signed 24 bit PCM", "demo-wav24"},
    {"flac", "Signed 16 bit PCM", "demo-flac16"},
    {"ogg", "Vorbis", "demo-vorbis"},
    {"ogg", "Opus", "demo-opus"},
    {"caf", "32 bit float", "demo-caf-float"},
};

// The read-back buffer holds this many frames of interleaved samples.
constexpr int kReadFrames = 4096;  // frames a read-back call asks for

// The table cells of one target; the first five columns are padded to their widest cell.
struct Row {
  std::string format, encoding, file, size, length, error;
  bool kept = false;  // not written: a file of its name was there already
};

// Zero prints as exact; any other error is shown in scientific form and in decibels,
// 20·log10(error), so 1e-3 prints as "1.0e-03 (-60.0 dB)".
std::string ErrorText(double error) {
  if (error == 0.0) return "0 (exact)";
  char text[64];
  std::snprintf(text, sizeof text, "%.1e (%.1f dB)", error, 20.0 * std::log10(error));
  return text;
}

// Writes one target; fills the row or returns false with a reason.
bool RunTarget(const LoadedPlugin& plugin, const Target& target, const std::vector<double>& signal,
               const std::string& folder, bool force, Row* row, std::string* error) {
  // Each target opens a fresh panel on the defaults, so one target's choices never carry into the
  // next.
  PanelDriver panel;
  if (!panel.OpenOnDefaults(plugin.sink, error)) return false;
  ConfigRequest request;
  request.format = target.format;
  request.encoding = target.encoding;
  WriterSettings settings;
  if (!ApplyRequest(panel, request, error) || !ReadSettings(panel, plugin.sink, &settings, error)) return false;
  // The format column is the first word of the panel's choice text.
  row->format = settings.choice.substr(0, settings.choice.find(' '));
  row->encoding = target.encoding;
  // The extension is the writer's for the chosen settings, not one written in kTargets.
  std::string output = JoinPath(folder, std::string(target.name) + "." + settings.extension);
  row->file = BaseName(output);
  // The input list is empty: the demo has no input file that an output must not replace.
  std::string problem = CheckOutput(output, {}, force);
  if (!problem.empty()) {
    // A row counts as kept only without -f and when KindOfName reports kOther for the name.
    row->kept = !force && KindOfName(output) == NameKind::kOther;
    *error = problem;
    return false;
  }

  MemoryFrames frames(signal, kSignalChannels, kSignalRate);
  WriteRequest write;
  write.output = output;
  write.block = settings.block;
  write.choice = settings.choice;
  write.replace = force;
  WriteResult written;
  if (!WriteAudio(plugin.sink, frames, write, &written, error)) return false;

  const PathInfo status = Inspect(output);
  // "?" when Inspect finds no file after the write.
  row->size = status.exists ? std::to_string(status.size) : "?";
  SourcePointer source = OpenInput(plugin.source, output, error);
  if (source == nullptr) {
    *error = "cannot read it back: " + *error;
    return false;
  }
  ISimpleMediaDecoder* decoder = DecoderOf(source.get());
  char length[128];
  // The length comes from the decoder's own frame count and rate, not from the signal.
  FormatTime(static_cast<double>(decoder->LengthFrames()) / decoder->SampleRateHz(), length, sizeof length);
  row->length = length;
  // The comparison below walks interleaved samples as kSignalChannels per frame, so any other
  // channel count is refused first.
  if (decoder->ChannelCount() != kSignalChannels) {
    *error = "it reads back with " + std::to_string(decoder->ChannelCount()) + " channels";
    return false;
  }
  std::vector<double> buffer(static_cast<size_t>(kReadFrames) * kSignalChannels);
  size_t at = 0;
  double largest = 0.0;
  // Reads until the decoder returns zero or less; at counts samples across calls, and samples past
  // the signal's end are compared with 0.
  for (;;) {
    int got = decoder->ReadFrames(buffer.data(), kReadFrames);
    if (got <= 0) break;
    for (size_t i = 0; i < static_cast<size_t>(got) * kSignalChannels; ++i, ++at) {
      double expected = at < signal.size() ? signal[at] : 0.0;
      largest = std::fmax(largest, std::fabs(buffer[i] - expected));
    }
  }
  // Fewer samples than the signal is a failure; the count is given in frames, at divided by the
  // channel count.
  if (at < signal.size()) {
    *error = "it reads back " + std::to_string(at / kSignalChannels) + " of " + std::to_string(kSignalFrames) +
             " frames";
    return false;
  }
  row->error = ErrorText(largest);
  return true;
}

}  // namespace

int RunDemo(int argc, char** argv, HostOptions options) {
  const CommandSyntax syntax{"demo", kDemoUsage, "d:f",
                             {{"directory", required_argument, nullptr, 'd'}, {"force", no_argument, nullptr, 'f'}}};
  std::string folder;
  bool force = false;
  // An empty -d is still taken but sets the problem; -f is the only other code taken.
  int read = ReadOptions(argc, argv, syntax, &options, [&](int code, const char* value, std::string* problem) {
    if (code == 'd') {
      folder = value;
      if (folder.empty()) *problem = "-d needs a folder";
      return true;
    }
    if (code == 'f') force = true;
    return code == 'f';
  });
  if (read != kReadOn) return read;
  if (optind < argc) return UsageError("demo", std::string("unexpected argument '") + argv[optind] + "'");

  LoadedPlugin plugin;
  if (!StartHost(options, kNeedSource | kNeedSink, &plugin)) return 1;
  std::string error;
  // Installed before the folder and any output exist, so a stop during the writes is covered.
  InstallCleanupHandlers();
  if (folder.empty()) {
    // Without -d the files go to a new temporary folder; with -d the folder must already exist.
    if (!MakeTemporaryFolder("pexo-demo", &folder, &error)) {
      PrintError(error);
      return 1;
    }
  } else {
    std::string problem = CheckFolder(folder);
    if (!problem.empty()) {
      PrintError(problem);
      return 1;
    }
  }

  const std::vector<double> signal = MakeTestSignal();
  std::vector<Row> rows;
  int exitStatus = 0;
  size_t kept = 0;
  // Every target runs even after another fails; a failed target leaves no row, sets the exit
  // status to 1 and may count as kept.
  for (const Target& target : kTargets) {
    Row row;
    if (!RunTarget(plugin, target, signal, folder, force, &row, &error)) {
      PrintError(std::string(target.format) + " / " + target.encoding + ": " + error);
      exitStatus = 1;
      if (row.kept) ++kept;
      continue;
    }
    rows.push_back(row);
  }
  std::fflush(stdout);
  std::printf("test signal: 2 s stereo at 48000 Hz (440 Hz left, 1 kHz right), files in %s\n\n", folder.c_str());
  // The heading goes in first so the column widths include its text.
  Row heading{"FORMAT", "ENCODING", "FILE", "SIZE", "LENGTH", "MAX ERROR"};
  rows.insert(rows.begin(), heading);
  // Widths are kept for the first five columns only; the last column is printed unpadded.
  size_t widths[5] = {};
  for (const Row& row : rows) {
    const std::string* cells[5] = {&row.format, &row.encoding, &row.file, &row.size, &row.length};
    for (int i = 0; i < 5; ++i) widths[i] = std::max(widths[i], cells[i]->size());
  }
  for (const Row& row : rows) {
    // SIZE is right-aligned (no minus in its format) so the byte counts line up; the other columns
    // are left-aligned.
    std::printf("%-*s  %-*s  %-*s  %*s  %-*s  %s\n", static_cast<int>(widths[0]), row.format.c_str(),
                static_cast<int>(widths[1]), row.encoding.c_str(), static_cast<int>(widths[2]), row.file.c_str(),
                static_cast<int>(widths[3]), row.size.c_str(), static_cast<int>(widths[4]), row.length.c_str(),
                row.error.c_str());
  }
  if (kept > 0) {
    // The total is the number of entries in kTargets, five.
    std::printf("\n%zu of the %zu files were in %s already and were kept, so they are not in the table;"
                " -f replaces them\n",
                kept, sizeof kTargets / sizeof kTargets[0], folder.c_str());
  }
  // 1 when any target failed, kept files included; else 0.
  return exitStatus;
}

}  // namespace pexo_host
