/*
 * Builds the log expected of a setup run from one table of steps that holds both outcomes, so the
 * install and update logs share their texts and order and differ only in the results. The two
 * public functions pass LogOf a pointer to the result column they want, and LogOf turns each row
 * of SampleSteps into a line. A changed row therefore changes both logs.
 */
#include "sample_setup_logs.h"

namespace {
// A step of the run and its result ("<step> .. <result>" in the log), on an install and on
// an update.
struct Step {
  // The left side of the log line, held as a string of its own because the folder steps have the
  // destination built into them.
  std::string text;
  // The result when the destination starts empty: "Ok" in every row, since nothing is there to be
  // kept.
  const char* onInstall;
  // The result over an earlier installation: "Skip" for the .lst, .ini, .msg and .log files, which
  // the user may have changed, and "Ok" for programs, sounds, pages and pictures, which are
  // written again. Folder steps say "Ok" here too, although the folders exist already.
  const char* onUpdate;
};

// Makes the table afresh for each destination. The names are joined straight onto dest, so it must
// end in a backslash: "C:\Ox\" gives "C:\Ox\Samples", while "C:\Ox" would give "C:\OxSamples".
std::vector<Step> SampleSteps(const std::string& dest) {
  // The order of the rows is the order of the log lines. Folders come first, each parent before
  // its children, then the files, then uninstall.exe. Within the folders and the files the order
  // is by character code, capitals before small letters, so SWEEPERS.LST stands before
  // Samples\notify.exe and dgprobe.lst after both. A new file belongs at its place in that order.
  // Only folder rows name the destination; file rows are relative to it.
  return {
      {"Create sub-dir \"" + dest + "\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "Samples\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\English\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\English\\Examples\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\French\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\French\\Examples\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\German\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\German\\Examples\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Images\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Italian\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Italian\\Examples\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Portuguese\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Portuguese\\Examples\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Russian\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Russian\\Examples\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Spanish\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Spanish\\Examples\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Ukrainian\"", "Ok", "Ok"},
      {"Create sub-dir \"" + dest + "doc\\Ukrainian\\Examples\"", "Ok", "Ok"},
      {"copying file BELLS.WAV", "Ok", "Ok"},
      {"copying file CLOCKSRC.LST", "Ok", "Skip"},
      {"copying file Domains.lst", "Ok", "Skip"},
      {"copying file ENDPOINT.LST", "Ok", "Skip"},
      {"copying file FALL.WAV", "Ok", "Ok"},
      {"copying file MACHINES.LST", "Ok", "Skip"},
      {"copying file OXBARROW.INI", "Ok", "Skip"},
      {"copying file Oxbarrow.exe", "Ok", "Ok"},
      {"copying file RISE.WAV", "Ok", "Ok"},
      {"copying file SENTRIES.LST", "Ok", "Skip"},
      {"copying file SWEEPERS.LST", "Ok", "Skip"},
      {"copying file Samples\\notify.exe", "Ok", "Ok"},
      {"copying file Samples\\postman.exe", "Ok", "Ok"},
      {"copying file Samples\\postman.ini", "Ok", "Skip"},
      {"copying file Samples\\postman.msg", "Ok", "Skip"},
      {"copying file dgprobe.lst", "Ok", "Skip"},
      {"copying file doc\\English\\Examples\\ping.htm", "Ok", "Ok"},
      {"copying file doc\\English\\Examples\\sentries.htm", "Ok", "Ok"},
      {"copying file doc\\English\\contents.htm", "Ok", "Ok"},
      {"copying file doc\\English\\utilities.htm", "Ok", "Ok"},
      {"copying file doc\\French\\Examples\\ping.htm", "Ok", "Ok"},
      {"copying file doc\\French\\Examples\\sentries.htm", "Ok", "Ok"},
      {"copying file doc\\French\\contents.htm", "Ok", "Ok"},
      {"copying file doc\\French\\utilities.htm", "Ok", "Ok"},
      {"copying file doc\\German\\Examples\\ping.htm", "Ok", "Ok"},
      {"copying file doc\\German\\Examples\\sentries.htm", "Ok", "Ok"},
      {"copying file doc\\German\\contents.htm", "Ok", "Ok"},
      {"copying file doc\\German\\utilities.htm", "Ok", "Ok"},
      {"copying file doc\\Images\\logo.gif", "Ok", "Ok"},
      {"copying file doc\\Images\\network.gif", "Ok", "Ok"},
      {"copying file doc\\Images\\screen.jpg", "Ok", "Ok"},
      {"copying file doc\\Italian\\Examples\\ping.htm", "Ok", "Ok"},
      {"copying file doc\\Italian\\Examples\\sentries.htm", "Ok", "Ok"},
      {"copying file doc\\Italian\\contents.htm", "Ok", "Ok"},
      {"copying file doc\\Italian\\utilities.htm", "Ok", "Ok"},
      {"copying file doc\\Portuguese\\Examples\\ping.htm", "Ok", "Ok"},
      {"copying file doc\\Portuguese\\Examples\\sentries.htm", "Ok", "Ok"},
      {"copying file doc\\Portuguese\\contents.htm", "Ok", "Ok"},
      {"copying file doc\\Portuguese\\utilities.htm", "Ok", "Ok"},
      {"copying file doc\\Russian\\Examples\\ping.htm", "Ok", "Ok"},
      {"copying file doc\\Russian\\Examples\\sentries.htm", "Ok", "Ok"},
      {"copying file doc\\Russian\\contents.htm", "Ok", "Ok"},
      {"copying file doc\\Russian\\utilities.htm", "Ok", "Ok"},
      {"copying file doc\\Spanish\\Examples\\ping.htm", "Ok", "Ok"},
      {"copying file doc\\Spanish\\Examples\\sentries.htm", "Ok", "Ok"},
      {"copying file doc\\Spanish\\contents.htm", "Ok", "Ok"},
      {"copying file doc\\Spanish\\utilities.htm", "Ok", "Ok"},
      {"copying file doc\\Ukrainian\\Examples\\ping.htm", "Ok", "Ok"},
      {"copying file doc\\Ukrainian\\Examples\\sentries.htm", "Ok", "Ok"},
      {"copying file doc\\Ukrainian\\contents.htm", "Ok", "Ok"},
      {"copying file doc\\Ukrainian\\utilities.htm", "Ok", "Ok"},
      {"copying file sentries.log", "Ok", "Skip"},
      {"copying file sieve.lst", "Ok", "Skip"},
      {"copying uninstall.exe", "Ok", "Ok"},
  };
}

// The log a run writes: each step with its result in the given column, then "Done".
Lines LogOf(const std::string& dest, const char* Step::*result) {
  Lines log;
  // The member pointer picks the column: for CLOCKSRC.LST the line ends in " .. Ok" through
  // onInstall and in " .. Skip" through onUpdate.
  for (const Step& step : SampleSteps(dest)) log.push_back(step.text + " .. " + step.*result);
  // The closing line stands outside the table because it has no result.
  log.push_back("Done");
  return log;
}
}  // namespace

Lines SampleInstallLog(const std::string& dest) { return LogOf(dest, &Step::onInstall); }

Lines SampleUpdateLog(const std::string& dest) { return LogOf(dest, &Step::onUpdate); }
