#pragma once
// Shelf and price labels for the shop's thermal label printer (Datamax DPL).
// The routine only writes a command file into c:\etq; the printer's spooler or
// the operator sends it to the printer, so every byte of the file is read by the
// printer as it stands.
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/routines/text_routines.h"
#include "platform/base/datetime.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::core {

// The price label, one per print job; any other layout is the small three-across
// label without price (the products window passes 5).
inline constexpr int kPriceLabelLayout = 4;

// Writes the labels of products, walked from its first row to its last, into the
// first free c:\etq\etipdv001.dat .. etipdv999.dat (the folder is created when
// missing). The rows need NOME, CODIGO, ETIQUETA and VALOR1..VALOR6; each row
// gives ETIQUETA labels, and rows whose ETIQUETA is not 1..9998 give none (9999
// marks a product waiting for a count). priceLevel 1..6 picks the price of the
// price label; any other level prints no price. tradeName is the company's
// EMPFANTASIA.
//
// Returns the file written; nothing when all 999 numbers are taken, after telling
// message. The file appears whole or not at all, under a number nobody else
// holds, even with other program instances printing into the folder at once.
// File errors throw FileWriteError (or std::filesystem::filesystem_error when
// the folder cannot be made) and leave no file.
std::optional<std::filesystem::path> PrintShelfLabels(int layout, int priceLevel, db::Query& products,
                                                      std::string_view tradeName, Date today,
                                                      const UserMessage& message);

// The file-writing half of PrintShelfLabels: the jobs (UTF-8 text) go into the
// first free label file as WIN1252, under the same rules and messages.
std::optional<std::filesystem::path> writeLabelFile(std::string_view jobs, const UserMessage& message);

}  // namespace lumenar::core
