/*
 * Taxes a draft invoice in one pass over its lines and builds the totals and the observation text
 * from the results. Checks on the state row, client, quantities and prices come first. Inside the
 * loop the order matters: the base feeds IPI, IPI may enter the ICMS base, and ICMS and ST are
 * taken off the PIS and COFINS base. Discount, surcharge and freight carry over from line to line,
 * so the order of the lines matters as well. A refusal can return with lines and totals partly
 * filled, so the caller must test it before using them.
 */
#include "invoices/tax_computation.h"

#include <algorithm>

#include "invoices/recipient_kind.h"

namespace lumenar::invoices {
namespace {

const Decimal kZero{};
const Decimal kHundred = Decimal::fromInt(100);


// Lets CFOPs compare equal whatever their punctuation: "5.102" and "5102" both give "5102".
std::string digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

std::string first(const std::string& s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

bool oneOf(const std::string& v, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* x) { return v == x; });
}

// The client's remaps of a situation code (origin digit + two digits):
// pairs, pairs limited to the product's control code, then the origin.
std::string remapped(const TaxClient& c, const std::string& code, const std::string& controle) {
  // A code too short to hold an origin and a situation comes back unchanged.
  if (code.size() < 3) return code;
  const std::string origin = code.substr(0, 1), sit = code.substr(1, 2);
  std::string out = code;
  // The limits of the three pairs sit in cfopde[2], cfopde[3] and cfoppa[2], which here hold
  // control codes and not CFOPs. A pair with an empty limit applies to every product: with "00" to
  // "60", code "100" becomes "160".
  const auto pair = [&](int i, const std::string& limit) { return !c.tribde[i].empty() && c.tribde[i] == sit && limit.empty(); };
  if (pair(0, c.cfopde[2]))
    out = origin + c.tribpa[0];
  else if (pair(1, c.cfopde[3]))
    out = origin + c.tribpa[1];
  else if (pair(2, c.cfoppa[2]))
    out = origin + c.tribpa[2];
  const auto limited = [&](int i, const std::string& limit) {
    return !c.tribde[i].empty() && c.tribde[i] == sit && !limit.empty() && limit == controle;
  };
  // These test the original situation, not the result above, so a pair limited to this product's
  // control code replaces what an unlimited pair chose.
  if (limited(0, c.cfopde[2]))
    out = origin + c.tribpa[0];
  else if (limited(1, c.cfopde[3]))
    out = origin + c.tribpa[1];
  else if (limited(2, c.cfoppa[2]))
    out = origin + c.tribpa[2];
  // The origin is swapped last, on the remapped code: with "1" to "2", "160" becomes "260".
  if (!c.tribde[3].empty() && out.substr(0, 1) == c.tribde[3]) out = c.tribpa[3] + out.substr(1);
  return out;
}

std::string sitOf(const std::string& code) { return code.size() >= 3 ? code.substr(1, 2) : std::string(); }

struct Contribution {
  Decimal rate, base, value;
};

// PIS or COFINS of one line: "01" on the base less the line's ST and ICMS,
// "02" on the whole base; every other code (the exempt ones and those the
// rules leave out) carries 0.
//
// "03" is charged by quantity: its base is the quantity sold and its rate an
// amount in reais per unit, the product's own (its register's "PIS" /
// "Cofins") when it holds one, else the company's rate on the line's base
// turned into an amount per unit, to the four places the NF-e carries
// (vAliqProd). The value is that amount times the quantity, to the cent, so
// the NF-e, the invoice and the EFD all carry a value that is its own product.
Contribution contribution(const std::string& code, const Decimal& rate, const Decimal& b, const Decimal& taxes,
                          const Decimal& qtde, const Decimal& perUnit) {
  if (code == "01") {
    const Decimal base = round2(b - taxes);
    return {rate, base, round2(pct(rate) * base)};
  }
  if (code == "02") return {rate, round2(b), round2(pct(rate) * b)};
  if (code == "03") {
    // Base 100.00 at 1.65% over 7 units gives 165 / 700 = 0.2357 per unit, and 7 times that gives
    // 1.65. The quantity must be above zero here; computeTaxes refuses other lines before its
    // loop.
    const Decimal unit = perUnit > kZero ? perUnit.rescaled(4) : round2(b).mulDiv(rate, qtde * kHundred, 4);
    return {unit, qtde, round2(qtde * unit)};
  }
  return {};
}

}  // namespace

TaxRun computeTaxes(const TaxInput& in) {
  TaxRun run;
  const TaxCompany& co = in.company;
  const TaxNature& nat = in.nature;
  const TaxClient& cli = in.client;
  // Only the first character counts: "1" and "2" select the CSOSN cases below, "3" the situation
  // code cases.
  const std::string regime = first(co.regimetrib, 1);
  const bool simplified = regime == "1" || regime == "2";
  const bool complementary = in.type == OperationType::Complementar;

  // Set-up: the discount pool, the surcharge and the freight to share out.
  Decimal pool, surcharge;
  // The sign of totdes decides its use: -10 is a discount of 10 to share out, +10 a surcharge.
  if (in.totdes < kZero) pool = -in.totdes;
  if (in.totdes > kZero) surcharge = in.totdes;
  const bool plainSale = in.type != OperationType::Devolucao && in.saientr != "E" && in.saientr != "D";
  if (plainSale) pool += in.totdev * Decimal::fromInt(2);
  Decimal freightLeft = in.totfrete;

  // A sale abroad owes no state a share of its ICMS: no state row is asked for.
  if (cli.estado != "EX") {
    const DifalRead difal = readDifal(cli.estado, in.est ? in.est->obs : std::string());
    if (!difal.params) {
      run.refusal = difal.message;
      return run;
    }
    run.difal = *difal.params;
  }
  for (const TaxLine& l : in.lines) {
    // One client's state, remaps and MVA table serve the whole run, so lines of different clients
    // cannot be mixed.
    if (l.codcli != in.lines.front().codcli) {
      run.refusal = "Foi Selecionado pedidos de clientes diferentes";
      return run;
    }
    if (l.qtde <= kZero || l.total <= kZero) {
      run.refusal = "Item " + std::to_string(l.produto) +
                    " sem quantidade ou preço na nota: corrija o item e calcule de novo.";
      return run;
    }
  }

  // A final consumer's ICMS is due on the whole price it pays, IPI included;
  // only a sale between contributors for resale or manufacture leaves the
  // IPI out of the base.
  const bool ipiInIcmsBase =
      recipientKind(in.document, cli.rg, cli.estado, cli.estadoent, cli.somaiva).finalConsumer;
  // The delivery state, when given, replaces the client's own in choosing CFOP, ICMS rate and MVA.
  const std::string w = cli.estadoent.empty() ? cli.estado : cli.estadoent;
  const bool sameState = w == co.estado;
  InvoiceTotals& t = run.totals;
  Decimal creditBase;
  bool firstLine = true;
  for (const TaxLine& l : in.lines) {
    LineTaxes x;
    x.codigo = l.codigo;
    t.pesoliquido += l.peso * l.qtde;
    t.pesobruto += l.pesob * l.qtde;
    t.qtde += l.qtde;

    // The line's base: its total, the whole freight on the first line, the
    // surcharge there too when "O.desp." says so; then the discount pool.
    Decimal b = l.total + freightLeft;
    freightLeft = kZero;
    x.surcharge = surcharge;
    if (in.oDesp) b += surcharge;
    surcharge = kZero;
    // The pool takes each line down to zero before moving on. With 120 to share over bases of 100
    // and 50, the first line takes 100 and the second 20, leaving 30 taxable.
    if (pool > b) {
      x.discount = b;
      pool -= b;
      b = kZero;
    } else {
      x.discount = pool;
      b -= pool;
      pool = kZero;
    }

    // This code serves only to choose the CFOP and to test the origin; the ICMS and ST cases read
    // x.tributo, set further down.
    const std::string firstPass = cli.alterast == "S" ? remapped(cli, l.tributo, l.controle) : l.tributo;
    const std::string sit1 = sitOf(firstPass);
    const std::string origin = first(firstPass, 1);

    std::string cfop;
    if (!blank(l.cfop) && sameState)
      cfop = l.cfop;
    else if (!blank(l.cfopf) && !sameState)
      cfop = l.cfopf;
    else {
      // Without a CFOP of the product's own for this direction, the nature's applies: the T
      // variants when its nassTributo text contains the situation, the plain ones otherwise.
      const bool st = !sit1.empty() && nat.nassTributo.find(sit1) != std::string::npos;
      cfop = st ? (sameState ? nat.cfopT : nat.cfopForaT) : (sameState ? nat.cfop : nat.cfopFora);
    }
    if (cli.alterast == "S") {
      // An empty source is skipped, or it would match a line that has no CFOP. Only the first
      // matching pair applies, so the pairs do not chain.
      if (!digits(cli.cfopde[0]).empty() && digits(cfop) == digits(cli.cfopde[0]))
        cfop = cli.cfoppa[0];
      else if (!digits(cli.cfopde[1]).empty() && digits(cfop) == digits(cli.cfopde[1]))
        cfop = cli.cfoppa[1];
    }
    x.cfop = digits(cfop);

    Decimal rate;
    if (regime != "1") {
      // The first list naming the state gives the rate. The test for an empty state is needed
      // because find matches an empty text everywhere.
      for (int i = 0; i < 4; ++i)
        if (!w.empty() && nat.estados[i].find(w) != std::string::npos) {
          rate = nat.icms[i];
          break;
        }
      // The product's rate can only lower the nature's: 18 against 12 gives 12. A state found in
      // no list keeps zero unless a later rule replaces it.
      if (l.icmsnf < rate) rate = l.icmsnf;
    } else {
      rate = co.icmsaproveita;
    }
    // Origins 1, 2, 3 and 8 are the imported ones; sold to another state they take the product's
    // icmsnff, whatever the regime chose above.
    if (oneOf(origin, {"1", "2", "3", "8"}) && !sameState) rate = l.icmsnff;

    x.csosn = first(l.csosnName, 3);
    if (!cli.csosnde.empty() && x.csosn == cli.csosnde) x.csosn = cli.csosnpa;
    // The nature's override comes after the client's swap and so has the last word.
    if (!blank(nat.csosnOverride)) x.csosn = first(nat.csosnOverride, 3);

    x.tributo = remapped(cli, l.tributo, l.controle);
    const std::string sit = sitOf(x.tributo);
    // Only a notice: with a reduction of zero the line is taxed on its full base.
    if ((sit == "20" || sit == "70") && l.valorbasern.isZero())
      run.notices.push_back("Item cod.: " + std::to_string(l.produto) +
                            " está definido como redução de ICMS e não foi informado a % de redução do cadastro do item");

    if (nat.oppag02 == "S" && co.empipi == "S" && l.calcipi == "S") {
      x.ipiRate = l.ipi;
      if (l.ipireal != "R") {
        x.ipiBase = round2(b);
        x.ipiValue = round2(pct(l.ipi) * b);
      } else {
        const Decimal weight = l.peso * l.qtde;
        // With "R" the IPI is an amount per unit of weight. Unless o077 is set, the weight is
        // first rounded to a whole number: 7.2 at 0.50 gives 3.50, and 3.60 with o077.
        x.ipiBase = in.o077 ? round2(weight) : weight.rescaled(0, Decimal::Rounding::HalfEven);
        x.ipiValue = round2(l.ipi * (in.o077 ? weight : x.ipiBase));
      }
    }
    t.ipi += x.ipiValue;

    const Decimal icmsB = ipiInIcmsBase ? b + x.ipiValue : b;
    if (co.destacaicms == "S" && nat.oppag06 == "S") {
      x.icmsRate = rate;
      if (sit == "20" || sit == "70") {
        // A reduction of 33.33 on 100.00 leaves a base of 66.67. The value is taken from the
        // rounded base, so at 18% it is 12.00.
        x.icmsBase = round2(icmsB * (Decimal::fromInt(1) - pct(l.valorbasern)));
        x.icmsValue = round2(pct(rate) * x.icmsBase);
      } else if ((oneOf(sit, {"00", "10", "90"}) && regime == "3") ||
                 (oneOf(x.csosn, {"101", "201", "900"}) && simplified)) {
        x.icmsBase = round2(icmsB);
        x.icmsValue = round2(icmsB * pct(rate));
      } else if (oneOf(sit, {"30", "40", "41", "50", "60"})) {
        x.icmsRate = kZero;
      }
    }
    if (complementary) {
      // A complementary invoice discards the ICMS worked out above. Typed figures go on the first
      // line alone, so that the totals match what was typed; without them the line's whole amount
      // counts as ICMS and has no base.
      if (in.definedIcms) {
        x.icmsBase = firstLine ? in.typedBase : kZero;
        x.icmsValue = firstLine ? in.typedIcms : kZero;
      } else {
        x.icmsBase = kZero;
        x.icmsValue = round2(b);
      }
    }
    if (simplified && x.csosn != "900" && !complementary) {
      // These lines keep their own ICMS, but it stays out of the header; their base only feeds the
      // credit stated in the observations.
      creditBase += x.icmsBase;
    } else {
      t.base += x.icmsBase;
      t.icms += x.icmsValue;
    }

    const bool st = (oneOf(sit, {"10", "70", "30"}) && regime == "3") ||
                    (oneOf(x.csosn, {"201", "202", "203"}) && simplified) || (x.csosn == "900" && cli.calciva == "S");
    if (st) {
      std::string tableName, tableText;
      // posiva counts from 1. Zero or less falls back to the first table with a notice, while a
      // number past the last table refuses the run, as no table can be meant.
      if (cli.posiva <= 0) {
        run.notices.push_back("Não foi definido o tipo de calculo do ICMS-ST, Verifique em Tab-Cad-Cli-ADM-Tipo Calculo");
        if (!in.ast.empty()) tableName = in.ast.front().nome, tableText = in.ast.front().obs;
      } else if (cli.posiva > static_cast<std::int64_t>(in.ast.size())) {
        run.refusal = "Tabela de MVA " + std::to_string(cli.posiva) +
                      " do cliente não existe. Verifique em Tab-Cad-Cli-ADM-Tipo Calculo.";
        return run;
      } else {
        tableName = in.ast[static_cast<std::size_t>(cli.posiva - 1)].nome;
        tableText = in.ast[static_cast<std::size_t>(cli.posiva - 1)].obs;
      }
      const MvaRead mva = readMva(tableName, tableText, w, l.subgrupo);
      if (!mva.value) {
        run.refusal = mva.message;
        return run;
      }
      if (mva.defaulted) run.notices.push_back(mva.message);
      x.mva = mva.value->mva;
      const StValues v = icmsSt(cli.tipocalciva, b, *mva.value, rate);
      x.stBase = v.base;
      x.stValue = v.value;
    }
    if (complementary && in.definedIcmsSt) {
      // Typed ST replaces any calculated value, even on a line whose codes call for no ST, and
      // again sits on the first line only.
      x.stBase = firstLine ? in.typedBaseSt : kZero;
      x.stValue = firstLine ? in.typedSt : kZero;
    }
    t.baseSt += x.stBase;
    t.st += x.stValue;

    // PIS and COFINS by their situation codes, the nature's override first.
    const std::string override2 = blank(nat.pisCofinsOverride) ? std::string() : first(nat.pisCofinsOverride, 2);
    x.pisCode = override2.empty() ? first(l.pisName, 2) : override2;
    x.cofinsCode = override2.empty() ? first(l.cofinsName, 2) : override2;
    // Must follow the ICMS and ST steps, including the typed values, because code "01" takes both
    // off its base.
    const Contribution pis = contribution(x.pisCode, co.pis, b, x.stValue + x.icmsValue, l.qtde, l.vlpis);
    const Contribution cofins = contribution(x.cofinsCode, co.cofins, b, x.stValue + x.icmsValue, l.qtde, l.vlcofins);
    x.pisRate = pis.rate, x.pisBase = pis.base, x.pisValue = pis.value;
    x.cofinsRate = cofins.rate, x.cofinsBase = cofins.base, x.cofinsValue = cofins.value;
    t.pis += x.pisValue;
    t.cofins += x.cofinsValue;

    // The two percentages are added before use: 3 and 15 on a base of 100 give 18.00.
    if (!complementary) x.approx = round2(pct(co.vlapimposto + l.precomedio) * b);
    t.notaimp += x.approx;
    t.totalpro += l.total;
    t.desconto += x.discount;
    t.despesa += x.surcharge;
    // Each line overwrites this, so the header ends with the last line's CFOP.
    t.cfop = x.cfop;
    run.lines.push_back(x);
    firstLine = false;
  }
  // What is left of the pool found no line to reduce, so the discount exceeds the sum of the
  // bases.
  if (pool > kZero) {
    run.refusal = "O desconto de R$ " + round2(pool).formatBr(2) + " é maior que o valor dos itens da nota.";
    return run;
  }

  t.frete = in.totfrete;
  if (in.typedQtde > kZero) t.qtde = in.typedQtde;
  if (complementary) {
    t.totalpro = kZero;
    t.valornota = t.st;
  } else {
    // ICMS, PIS and COFINS are absent because the prices already contain them; IPI and ST are
    // charged on top.
    t.valornota = t.totalpro - t.desconto + t.frete + t.despesa + t.ipi + t.st + in.seguro + in.ii;
  }
  // Weights are summed at full precision and rounded once, so the lines' rounding does not pile
  // up.
  t.pesoliquido = t.pesoliquido.rescaled(3, Decimal::Rounding::HalfEven);
  t.pesobruto = t.pesobruto.rescaled(3, Decimal::Rounding::HalfEven);

  const std::string crlf = "\r\n";
  std::string obs;
  if (!blank(in.firstObs)) obs += in.firstObs + crlf;
  if (!co.obsfixa.empty()) obs += co.obsfixa + crlf;
  if (!co.obsfixa1.empty() && cli.icmsaproveitacli == "S") obs += co.obsfixa1 + crlf;
  // The credit needs a rate, a base and the client's flag: 2.5% on 1000.00 states 25.00.
  if (co.icmssimples == "S" && co.icmsaproveita > kZero && creditBase > kZero && cli.icmsaproveitacli == "S")
    obs += crlf + co.obsfixa1 + " Valor do Crédito de ICMS R$ " +
           round2(pct(co.icmsaproveita) * creditBase).formatBr(2) + " indice " +
           round2(co.icmsaproveita).formatBr(2, false) + "%" + crlf;
  // The delivery address is printed only when enderecoent differs from endereco; a difference in
  // number or city alone does not bring it in.
  if (!cli.enderecoent.empty() && cli.enderecoent != cli.endereco)
    obs += crlf + "Entrega.: " + cli.lograent + " " + cli.enderecoent + " " + cli.numeroent + crlf + cli.bairroent +
           " " + cli.cidadeent + " " + cli.estadoent + " " + cli.cepent + crlf;
  t.obs = obs;
  return run;
}

}  // namespace lumenar::invoices
