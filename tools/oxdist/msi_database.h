// An installer database written straight into its compound file: the string pool in one
// code page, every table column by column, the streams binary columns and cabinets name,
// and the summary information. Linear in the rows (msitools' importer slows down with the
// square of the strings an import shares with tables already in the database).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "msi_compound_file.h"
#include "msi_table.h"

// A property of the summary information stream.
struct SummaryProperty {
  enum Type { kShort, kLong, kText, kTime };
  uint32_t id = 0;
  Type type = kText;
  int64_t number = 0;  // a number, or a time in 100-ns steps since 1601
  std::string text;    // in the database's code page
};

struct MsiDatabase {
  int codePage = 1252;  // of every string in it, the summary's too
  // Binary ("v0") columns hold any non-empty text where the row has a stream; that stream,
  // named "<table>.<key>" as Windows Installer finds it, is among the streams.
  std::vector<MsiTable> tables;
  std::vector<CompoundStream> streams;  // named in plain text (product.cab, Icon.X): encoded here
  std::vector<SummaryProperty> summary;
};

bool WriteMsiDatabase(const std::filesystem::path& path, const MsiDatabase& database, std::string& error);

// The name of a stream in the compound file: table names and other stream names packed two
// characters to a code unit, as the installer stores them (tables with a prefix of their own).
std::u16string MsiStreamName(const std::string& name, bool isTable);
