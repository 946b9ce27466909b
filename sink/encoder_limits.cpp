// Guards for libsndfile's encoders and headers: bounded samples, refused rates.
#include "sink/encoder_limits.h"

#include <limits>

#include "sink/chunked_writes.h"

namespace {

// Stack room for one bounded chunk: 8 KiB.
constexpr int kChunkSamples = 1024;

// A Vorbis sample far above any real over, far below what overflows.
constexpr double kVorbisBound = 1000.0;

bool Within(double sample, double bound) { return sample >= -bound && sample <= bound; }  // false for NaN

double Bounded(double sample, double bound) {
  if (sample > bound) return bound;
  if (sample < -bound) return -bound;
  return sample == sample ? sample : 0.0;
}

}  // namespace

double SampleBound(int formatWord) {
  switch (formatWord & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_MPEG_LAYER_III:
      return 1.0;
    case SF_FORMAT_VORBIS:
      return kVorbisBound;
    default:
      return 0.0;
  }
}

sf_count_t WriteBoundedSamples(SNDFILE* file, double bound, const double* samples, sf_count_t count, int channels) {
  sf_count_t first = 0;
  while (first < count && Within(samples[first], bound)) ++first;
  if (first >= count) return SndfileApi.sf_write_double(file, samples, count);
  return WriteConverted<kChunkSamples>(file, samples, count, channels,
                                       [bound](const double* from, double* to, sf_count_t length) {
                                         for (sf_count_t i = 0; i < length; ++i) to[i] = Bounded(from[i], bound);
                                       });
}

bool WritableAtRate(int formatWord, int sampleRate) {
  switch (formatWord & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_HTK:
    case SF_FORMAT_SDS:
    case SF_FORMAT_VOC:
      if (sampleRate < 1) return false;
      break;
    default:
      break;
  }
  if ((formatWord & SF_FORMAT_SUBMASK) != SF_FORMAT_MPEG_LAYER_III) return true;
  switch (sampleRate) {
    case 8000: case 11025: case 12000:    // MPEG 2.5
    case 16000: case 22050: case 24000:   // MPEG 2
    case 32000: case 44100: case 48000:   // MPEG 1
      return true;
    default:
      return false;
  }
}

const char* RateFault(int formatWord, int channels, int sampleRate) {
  if (sampleRate < 1) return nullptr;
  // The byte rate of a header, rate x channels x bytes a sample (at most 8),
  // and for ADPCM in WAV and W64 rate x its block (up to 2048 bytes), for
  // GSM 6.10 rate x 65, are formed in int.
  const int major = formatWord & SF_FORMAT_TYPEMASK;
  const int subtype = formatWord & SF_FORMAT_SUBMASK;
  const bool wavLike = major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_W64;
  int bytesPerSecondFactor = 8 * (channels > 0 ? channels : 1);
  if (wavLike && (subtype == SF_FORMAT_IMA_ADPCM || subtype == SF_FORMAT_MS_ADPCM)) bytesPerSecondFactor = 2048;
  if (wavLike && subtype == SF_FORMAT_GSM610 && bytesPerSecondFactor < 65) bytesPerSecondFactor = 65;
  if (sampleRate > std::numeric_limits<int>::max() / bytesPerSecondFactor)
    return "libsndfile cannot write this rate: the byte rate it stores in the header would overflow";
  // Files that libsndfile writes without a complaint and then cannot open.
  if (subtype == SF_FORMAT_VORBIS && sampleRate > 200000)
    return "libsndfile writes Vorbis above 200000 Hz into a file it cannot open again";
  if (major == SF_FORMAT_FLAC && sampleRate > 65535 && sampleRate % 10 != 0)
    return "libsndfile writes FLAC at this rate into a file it cannot open again: above 65535 Hz a FLAC frame holds "
           "the rate in tens of Hz";
  switch (major) {
    case SF_FORMAT_MPC2K:
      if (sampleRate > 65535)
        return "libsndfile writes the MPC 2000 rate in 16 bits: above 65535 Hz the file reads back at another rate";
      break;
    case SF_FORMAT_SVX:
      if (sampleRate > 65535)
        return "libsndfile writes the SVX rate in 16 bits: above 65535 Hz the file reads back at another rate";
      break;
    case SF_FORMAT_XI:
      if (sampleRate != 44100) return "libsndfile writes XI at 44100 Hz only: it reads every XI file back at that rate";
      break;
    case SF_FORMAT_WVE:
      if (sampleRate != 8000) return "libsndfile writes WVE at 8000 Hz only: it reads every WVE file back at that rate";
      break;
    case SF_FORMAT_HTK:
      // Above 10 MHz the period would be 0 (and the test below divide by it).
      if (sampleRate > 10000000 || 10000000 / (10000000 / sampleRate) != sampleRate)
        return "libsndfile cannot write HTK at this rate: it keeps the rate as a whole number of 100 ns periods, so "
               "the file reads back at another rate";
      break;
    case SF_FORMAT_VOC:
      if ((formatWord & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 && channels == 1 &&
          (sampleRate > 1000000 || 1000000 / (1000000 / sampleRate) != sampleRate))
        return "libsndfile cannot write 8 bit mono VOC at this rate: it keeps the rate as a whole number of "
               "microseconds, so the file reads back at another rate";
      break;
    default:
      break;
  }
  return nullptr;
}
