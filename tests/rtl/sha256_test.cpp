// SHA-256 by each engine this processor runs: the published digests, and the engines agreeing
// on bytes handed over in uneven pieces. Built for Windows and, in the kit's tests, natively.
#include "rtl/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

struct Known {
  const char* name;
  std::string message;
  const char* digest;
};

const std::vector<Known>& KnownDigests() {
  static const std::vector<Known> known = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  return known;
}

// The digest of message handed over in pieces whose sizes come from pieces (cycled).
Sha256Digest InPieces(Sha256Engine engine, const std::string& message, const std::vector<size_t>& pieces) {
  Sha256 hash(engine);
  size_t at = 0;
  for (size_t i = 0; at < message.size(); ++i) {
    const size_t size = std::min(pieces[i % pieces.size()], message.size() - at);
    hash.Add(message.data() + at, size);
    at += size;
  }
  return hash.Finish();
}

class Sha256ByEngine : public testing::TestWithParam<Sha256Engine> {
protected:
  void SetUp() override {
    if (!Sha256EngineRuns(GetParam())) GTEST_SKIP() << "this processor has no SHA extensions";
  }
};

TEST_P(Sha256ByEngine, GivesThePublishedDigestsWholeAndInPieces) {
  // Pieces that straddle block edges, fill a partial block exactly, and skip whole blocks.
  const std::vector<std::vector<size_t>> splits = {{1}, {63, 1}, {3, 61, 64, 65, 127}, {55, 200, 9}, {4096, 1}};
  for (const Known& known : KnownDigests()) {
    Sha256 whole(GetParam());
    whole.Add(known.message.data(), known.message.size());
    EXPECT_EQ(HexOf(whole.Finish()), known.digest) << known.name;
    // One byte at a time only for the short messages; the million takes the other splits.
    for (size_t split = known.message.size() > 1000 ? 1 : 0; split < splits.size(); ++split)
      EXPECT_EQ(HexOf(InPieces(GetParam(), known.message, splits[split])), known.digest)
          << known.name << ", split " << split;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, Sha256ByEngine,
                         testing::Values(Sha256Engine::kPortable, Sha256Engine::kShaExtensions),
                         [](const testing::TestParamInfo<Sha256Engine>& engine) {
                           return engine.param == Sha256Engine::kPortable ? "Portable" : "ShaExtensions";
                         });

// Random bytes of every length round the padding's edges (55, 56, 64 ...) and some longer,
// in random pieces: the processor's instructions give what the portable code gives, and so
// does the engine a Sha256 picks by itself.
TEST(Sha256, TheEnginesAgreeOnRandomBytesInRandomPieces) {
  if (!Sha256EngineRuns(Sha256Engine::kShaExtensions)) GTEST_SKIP() << "this processor has no SHA extensions";
  std::mt19937 random(20261218);
  std::vector<size_t> lengths;
  for (size_t length = 0; length <= 300; ++length) lengths.push_back(length);
  for (int i = 0; i < 40; ++i) lengths.push_back(random() % 200000);
  for (const size_t length : lengths) {
    std::string message(length, '\0');
    for (char& byte : message) byte = static_cast<char>(random());
    std::vector<size_t> pieces;
    for (int i = 0; i < 7; ++i) pieces.push_back(1 + random() % (i % 2 ? 17 : 3000));
    const Sha256Digest portable = InPieces(Sha256Engine::kPortable, message, {length + 1});
    EXPECT_EQ(InPieces(Sha256Engine::kShaExtensions, message, pieces), portable) << "length " << length;
    EXPECT_EQ(InPieces(Sha256Engine::kPortable, message, pieces), portable) << "length " << length;
    EXPECT_EQ(Sha256Of(message), portable) << "length " << length;
  }
}

TEST(Sha256, HexReadsBackInEitherCaseAndRefusesAnythingElse) {
  const Sha256Digest digest = Sha256Of("abc");
  std::string hex = HexOf(digest);
  Sha256Digest read = {};
  ASSERT_TRUE(DigestOfHex(hex, read));
  EXPECT_EQ(read, digest);
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_TRUE(DigestOfHex(hex, read));
  EXPECT_EQ(read, digest);
  for (const std::string& bad : {hex.substr(1), hex + "0", hex.substr(1) + "g", std::string()})
    EXPECT_FALSE(DigestOfHex(bad, read)) << bad;
}

}  // namespace
