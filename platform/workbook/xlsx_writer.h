// Writing a workbook description (workbook_description.h) as an Office Open XML workbook file.
//
// The file is written at exactly the path given, whatever its ending, through a temporary file
// and a rename: a failure leaves whatever was at the path as it was and returns false with a
// message. A text that XML cannot hold where the writer copies it as it is (a chart's cached
// names, a sheet name: clean such text first, xml_text.h) is such a failure, never an unreadable
// file. The library's own scratch files (it names them in a folder it is given) and the file it
// writes the package into go to a private scratch folder beside the target, named as the
// target's temporaries are (platform/core/temp_file.h): a writer killed half-way leaves nothing
// in the system's temporary folder, and what it left beside the target is cleared by the next
// write there. Thread-safe for different targets.
#pragma once

#include <optional>
#include <string>

#include "platform/workbook/workbook_description.h"
#include "platform/workbook/zip_package.h"

namespace zbq::workbook {

bool writeXlsx(const Workbook& book, const std::string& path, std::string* error);

// The same workbook as a package in memory, for callers that edit it further. The scratch folder
// lies beside `target`, or, without one, in the system's temporary folder, where each build
// clears what killed builds left.
std::optional<ZipPackage> buildXlsx(const Workbook& book, std::string* error,
                                    const std::string& target = {});

}  // namespace zbq::workbook
