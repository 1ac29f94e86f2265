// The year file of the command line: its name checked and the file read whole.

#include "hosts/common/StartingYear.h"

#include <cctype>

#include "hosts/common/Complaint.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace paceward {

namespace {

// Two digits and .DAT, in any case: the only names a typed year gives.
bool isTwoDigitYearName(const std::string& name) {
  return name.size() == 6 && std::isdigit(static_cast<unsigned char>(name[0])) != 0 &&
         std::isdigit(static_cast<unsigned char>(name[1])) != 0 && name[2] == '.' &&
         std::toupper(static_cast<unsigned char>(name[3])) == 'D' &&
         std::toupper(static_cast<unsigned char>(name[4])) == 'A' &&
         std::toupper(static_cast<unsigned char>(name[5])) == 'T';
}

// Every record of the file, read and given its pace as a load does.
void readWhole(const std::string& directory, const std::string& yearFileName) {
  FileSystem files(directory);
  const std::unique_ptr<DosFile> file = files.open(yearFileName, OpenMode::Input);
  while (recordFollows(*file)) {
    RunRecord record;
    readRunRecord(*file, record);
    derivePace(record);
  }
}

}  // namespace

std::variant<StartingYear, std::string> startingYearOf(const std::string& argument) {
  const std::string name(fileNameOf(argument));
  const std::string shown = printableText(argument);
  if (!isTwoDigitYearName(name)) {
    return "paceward: " + shown +
           " is not a year file: its name must be two digits and .DAT, such as 87.DAT\n";
  }
  StartingYear year;
  year.directory = parentFolderOf(argument);
  year.yearText = name.substr(0, 2);
  try {
    readWhole(year.directory, year.yearText + ".DAT");
  } catch (const BasicError& error) {
    return "paceward: " + shown + " does not load as a year file (" + errorText(error.code) + ")\n";
  }
  return year;
}

}  // namespace paceward
