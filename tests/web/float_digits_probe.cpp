// Prints the program's number texts for a spread of typed values: scanned,
// turned into paces, summed in 32 bits and formatted, plain and through
// templates. The web tests run it natively and as WebAssembly under node and
// expect the same bytes, digit for digit.

#include <cstdint>
#include <cstdio>
#include <string>

#include "log/TrainingLog.h"
#include "log/YearFileFormat.h"
#include "numbers/NumberFormat.h"
#include "numbers/NumberScanner.h"
#include "numbers/Templates.h"

int main() {
  using namespace paceward;
  const char* typed[] = {"0",       "1",   "3.1",    "5.2",          "6.2",        "13.1", "26.2",
                         ".5",      "1e3", "1.5E-3", "123456789",    "3.14159265", "0.1",  "99.95",
                         "7.77777", "1D2", "-2.5",   "1.234568E+07", "65535"};
  float sum = 0;
  float mean = 0;
  int count = 0;
  for (const char* milesText : typed) {
    for (const char* minutesText : {"40", "19", "3", "59.9", "240"}) {
      RunRecord run;
      run.miles = static_cast<float>(numberFromText(milesText));
      run.minutes = static_cast<float>(numberFromText(minutesText));
      run.seconds = 30;
      if (run.miles <= 0) continue;
      derivePace(run);
      sum = sum + run.pace;
      ++count;
      mean = sum / static_cast<float>(count);
      const TemplateValue values[] = {run.miles, run.paceMinutes, run.paceSeconds};
      std::printf("%s %s|%s|%s|%s|%s|%s|%s\n", milesText, minutesText,
                  formatNumber(run.pace).c_str(), formatNumber(sum).c_str(),
                  formatNumber(mean).c_str(), formatWithTemplate("###.#", {values, 1}).c_str(),
                  formatWithTemplate("##:##", {values + 1, 2}).c_str(),
                  formatNumber(run.pace * 1e7f).c_str());
    }
  }
  return 0;
}
