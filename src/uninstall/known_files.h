// The product files and folders the uninstaller knows by name, relative to the product
// folder. The uninstaller removes these and nothing else; the distribution kit judges a
// manifest by the same lists, so they live here once.
#pragma once

namespace known_files {

// Deleted one by one, in this order.
inline constexpr const char* kInstalledFiles[] = {
    "OXBARROW.EXE", "OXBARROW.INI", "SENTRIES.LST", "MACHINES.LST", "SWEEPERS.LST",
    "ENDPOINT.LST", "CLOCKSRC.LST", "RISE.WAV",     "BELLS.WAV",    "FALL.WAV",
    "sieve.lst",    "Domains.lst",  "dgprobe.lst",  "sentries.log",
};

// The documentation tree: DOC\Images\<image masks>, then DOC\<language>\Examples\<page
// mask> and DOC\<language>\<page mask> for each language in this order.
inline constexpr char kDocFolder[] = "DOC";
inline constexpr char kImagesFolder[] = "DOC\\Images";
inline constexpr const char* kImageMasks[] = {"*.gif", "*.jpg"};
inline constexpr const char* kLanguages[] = {"English", "Russian", "Spanish", "German",
                                             "French",  "Italian", "Ukrainian", "Portuguese"};
inline constexpr char kExamplesFolder[] = "Examples";
inline constexpr char kPageMask[] = "*.htm";

// The samples, deleted one by one, then their folder.
inline constexpr char kSamplesFolder[] = "Samples";
inline constexpr const char* kSampleFiles[] = {"Samples\\notify.exe", "Samples\\postman.exe", "Samples\\postman.ini",
                                               "Samples\\postman.msg"};

}  // namespace known_files
