// Windows Installer packages as the tests install and remove them: msiexec as its own
// process, and what the system's installer says about a product.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The time msiexec is given for one run.
constexpr DWORD kMsiexecTimeout = 180000;
// msiexec's exit code for an installation that ended in failure (a launch condition, say).
constexpr int kInstallFailure = 1603;

// A package made for the tests by oxdist (in the build tree's "msi" folder).
std::string TestPackage(const std::string& name);
// A value of the package's Property table (ProductCode, UpgradeCode ...); empty when none.
std::string PackageProperty(const std::string& package, const std::string& property);

// Runs msiexec with the arguments, silently (/qn), writing its log to the file when one is
// named; its exit code, or -1 when it did not start or end in time.
int Msiexec(const std::string& arguments, const std::string& logFile = "");

bool ProductInstalled(const std::string& productCode);
// A property of an installed product (VersionString, Publisher ...), as the system keeps it.
std::string InstalledProductInfo(const std::string& productCode, const char* property);
// The installed products of an upgrade code.
std::vector<std::string> RelatedProducts(const std::string& upgradeCode);

// Removes the products (given by product code) when it comes and when it goes, so a test
// starts and ends without them.
class RemovedProducts {
public:
  explicit RemovedProducts(std::vector<std::string> productCodes);
  ~RemovedProducts();
  RemovedProducts(const RemovedProducts&) = delete;
  RemovedProducts& operator=(const RemovedProducts&) = delete;

private:
  void Remove() const;
  std::vector<std::string> productCodes_;
};
