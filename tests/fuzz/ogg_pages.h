// Ogg pages in fuzzed files: every page carries a checksum of its bytes,
// and a page whose checksum is wrong is skipped whole, so a mutation inside
// one would only ever test the skipping. Sealing the pages again lets the
// fuzzer reach the Vorbis, Opus and FLAC decoders behind them.
#pragma once

#include <string>

// Writes the right checksum into every whole page (capture pattern,
// header, segment table and body inside the bytes); the rest stays as it is.
void SealOggPages(std::string& bytes);
