#include "uninstall/removal_shape.h"

#include "rtl/strings.h"
#include "uninstall/known_files.h"

using namespace known_files;

namespace {

class ShapeBuilder {
public:
  void Enter(const std::string& folder, bool toRemove) {
    ops_.push_back({toRemove ? RemovalOp::kEnterToRemove : RemovalOp::kEnter, folder, ""});
    if (toRemove) ops_.push_back({RemovalOp::kDeleteLeftovers, folder, ""});
  }
  void Leave(const std::string& folder) { ops_.push_back({RemovalOp::kLeave, folder, ""}); }
  void Op(RemovalOp::Kind kind, const std::string& folder, const std::string& name) {
    ops_.push_back({kind, folder, name});
  }
  void File(RemovalOp::Kind kind, const std::string& path) {
    Op(kind, ExcludeTrailingBackslash(ExtractFilePath(path)), ExtractFileName(path));
  }
  std::vector<RemovalOp> Take() { return std::move(ops_); }

private:
  std::vector<RemovalOp> ops_;
};

std::vector<RemovalOp> BuildShape() {
  ShapeBuilder shape;
  shape.Op(RemovalOp::kDeleteLeftovers, "", "");
  const std::string doc = kDocFolder;
  shape.Enter(doc, true);
  shape.Enter(kImagesFolder, true);
  for (const char* mask : kImageMasks) shape.Op(RemovalOp::kDeleteByMask, kImagesFolder, mask);
  shape.Leave(kImagesFolder);
  for (const char* language : kLanguages) {
    const std::string folder = RemovalPath(doc, language);
    const std::string examples = RemovalPath(folder, kExamplesFolder);
    shape.Enter(folder, false);
    shape.Enter(examples, true);
    shape.Op(RemovalOp::kDeleteByMask, examples, kPageMask);
    shape.Leave(examples);
    shape.Leave(folder);
  }
  for (const char* language : kLanguages) {
    const std::string folder = RemovalPath(doc, language);
    shape.Enter(folder, true);
    shape.Op(RemovalOp::kDeleteByMask, folder, kPageMask);
    shape.Leave(folder);
  }
  shape.Leave(doc);
  shape.Op(RemovalOp::kJudgeFolder, doc, "");
  for (const char* name : kInstalledFiles) {
    shape.File(RemovalOp::kDeleteFile, name);
    shape.File(RemovalOp::kJudgeFile, name);
  }
  shape.Enter(kSamplesFolder, true);
  for (const char* name : kSampleFiles) shape.File(RemovalOp::kDeleteFile, name);
  shape.Leave(kSamplesFolder);
  shape.Op(RemovalOp::kJudgeFolder, kSamplesFolder, "");
  return shape.Take();
}

}  // namespace

const std::vector<RemovalOp>& RemovalShape() {
  static const std::vector<RemovalOp> shape = BuildShape();
  return shape;
}

std::string RemovalPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return name.empty() ? folder : folder + "\\" + name;
}
