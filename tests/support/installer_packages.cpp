/*
 * Reads packages and installed products through the Windows Installer functions, and makes changes
 * by running msiexec as a child process. Queries answer with an empty string or list when the
 * installer reports an error. RemovedProducts joins the two sides: it asks whether each product is
 * installed and runs msiexec only for those that are.
 */
#include "installer_packages.h"

#include <msi.h>
#include <msiquery.h>

#include "child_process.h"
#include "program_under_test.h"

namespace {

// An installer handle, closed when it goes.
class MsiHandle {
public:
  MsiHandle() = default;
  ~MsiHandle() {
    if (handle_) MsiCloseHandle(handle_);
  }
  MsiHandle(const MsiHandle&) = delete;
  MsiHandle& operator=(const MsiHandle&) = delete;
  // Does not close a handle already held, so each object is to be filled only once.
  MSIHANDLE* Receive() { return &handle_; }
  MSIHANDLE Get() const { return handle_; }

private:
  MSIHANDLE handle_ = 0;
};

std::string SystemFolder() {
  char folder[MAX_PATH] = {};
  GetSystemDirectoryA(folder, MAX_PATH);
  return folder;
}

}  // namespace

std::string TestPackage(const std::string& name) { return BuildDir() + "msi\\" + name; }

std::string PackageProperty(const std::string& package, const std::string& property) {
  // Destroyed in the reverse order, so the record and the view close before the database they came
  // from.
  MsiHandle database, view, record;
  // The backquotes mark table and column names in installer SQL. The property name goes into the
  // text as it is, so it must not contain a single quote.
  const std::string query = "SELECT `Value` FROM `Property` WHERE `Property` = '" + property + "'";
  // Each call needs the handle from the one before, and the chain stops at the first failure. A
  // property without a row makes the fetch fail, which gives the empty result.
  if (MsiOpenDatabaseA(package.c_str(), MSIDBOPEN_READONLY, database.Receive()) != ERROR_SUCCESS ||
      MsiDatabaseOpenViewA(database.Get(), query.c_str(), view.Receive()) != ERROR_SUCCESS ||
      MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS || MsiViewFetch(view.Get(), record.Receive()) != ERROR_SUCCESS)
    return std::string();
  char value[512] = {};
  DWORD size = sizeof value;
  // Record fields count from 1, and the query selects a single column.
  MsiRecordGetStringA(record.Get(), 1, value, &size);
  return value;
}

int Msiexec(const std::string& arguments, const std::string& logFile) {
  std::string line = arguments + " /qn";
  if (!logFile.empty()) line += " /l*v \"" + logFile + "\"";
  ChildProcess msiexec;
  if (!msiexec.Start(SystemFolder() + "\\msiexec.exe", line)) return -1;
  // After a time-out the result is -1, and msiexec is killed when the local process object goes.
  return msiexec.Wait(kMsiexecTimeout);
}

bool ProductInstalled(const std::string& productCode) {
  // Other states, such as a product that is only advertised or installed for a different user,
  // count as not installed.
  return MsiQueryProductStateA(productCode.c_str()) == INSTALLSTATE_DEFAULT;
}

std::string InstalledProductInfo(const std::string& productCode, const char* property) {
  char value[512] = {};
  DWORD size = sizeof value;
  if (MsiGetProductInfoA(productCode.c_str(), property, value, &size) != ERROR_SUCCESS) return std::string();
  return value;
}

std::vector<std::string> RelatedProducts(const std::string& upgradeCode) {
  std::vector<std::string> products;
  // A product code has 38 characters with its braces and hyphens, plus the closing zero.
  char product[39];
  // The index must start at 0 and grow by one with each call; the first result other than success
  // ends the list.
  for (DWORD i = 0; MsiEnumRelatedProductsA(upgradeCode.c_str(), 0, i, product) == ERROR_SUCCESS; ++i)
    products.push_back(product);
  return products;
}

RemovedProducts::RemovedProducts(std::vector<std::string> productCodes) : productCodes_(std::move(productCodes)) {
  Remove();
}

RemovedProducts::~RemovedProducts() { Remove(); }

void RemovedProducts::Remove() const {
  // The check saves an msiexec run for a product that is absent. The exit code is not looked at,
  // so a failed removal does not fail the test here.
  for (const std::string& code : productCodes_)
    if (ProductInstalled(code)) Msiexec("/x " + code);
}
