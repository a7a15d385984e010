#pragma once
// A supplier's authorised NF-e 4.00 (procNFe) as the tests write it: the
// issuer, the items given, totals, a dummy signature and the protocol, valid
// against the official schema but for the signature's value.
#include <string>
#include <vector>

namespace lumenar::registrations::test::supplier_nfe {

inline constexpr const char* kKey = "35250112345678000195550010000012341000012345";

struct Item {
  std::string code, ean, qty, price, ncm = "73181500", cest = "1001500", extra = "";
};

inline std::string det(int n, const Item& i) {
  std::string fiscal = "<NCM>" + i.ncm + "</NCM>" + (i.cest.empty() ? "" : "<CEST>" + i.cest + "</CEST>");
  return "<det nItem=\"" + std::to_string(n) + "\"><prod><cProd>" + i.code + "</cProd><cEAN>" + i.ean +
         "</cEAN><xProd>Item " + std::to_string(n) + "</xProd>" + fiscal +
         "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>" + i.qty + "</qCom><vUnCom>" + i.price +
         "</vUnCom><vProd>0.00</vProd><cEANTrib>" + i.ean + "</cEANTrib><uTrib>UN</uTrib><qTrib>" + i.qty +
         "</qTrib><vUnTrib>" + i.price +
         "</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC>"
         "<vBC>0.00</vBC><pICMS>18.00</pICMS><vICMS>0.00</vICMS></ICMS00></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS>"
         "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>" +
         i.extra + "</imposto></det>";
}

inline std::string nfe(const std::vector<Item>& items, const std::string& issuer = "<CNPJ>12345678000195</CNPJ>",
                const std::string& street = "Rua das Industrias", const std::string& nro = "1500") {
  std::string dets;
  for (std::size_t i = 0; i < items.size(); ++i) dets += det(static_cast<int>(i + 1), items[i]);
  const std::string key = kKey;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
         "versao=\"4.00\"><NFe><infNFe Id=\"NFe" + key + "\" versao=\"4.00\">"
         "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>1234</nNF>"
         "<dhEmi>2025-01-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
         "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>5</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal>"
         "<indPres>9</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide><emit>" + issuer +
         "<xNome>Fornecedor Norte Ltda</xNome><enderEmit><xLgr>" + street + "</xLgr><nro>" + nro +
         "</nro><xBairro>Distrito</xBairro><cMun>3550308</cMun><xMun>São Paulo</xMun><UF>SP</UF><CEP>01001000</CEP>"
         "<fone>1133334444</fone></enderEmit><IE>123456789012</IE><CRT>3</CRT></emit>"
         "<dest><CNPJ>98765432000110</CNPJ><xNome>Matriz</xNome><enderDest><xLgr>Rua Um</xLgr><nro>10</nro>"
         "<xBairro>Centro</xBairro><cMun>3509502</cMun><xMun>Campinas</xMun><UF>SP</UF></enderDest>"
         "<indIEDest>9</indIEDest></dest>" + dets +
         "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
         "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>0.00</vProd>"
         "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
         "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>0.00</vNF>"
         "</ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>90</tPag><vPag>0.00</vPag>"
         "</detPag></pag></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
         "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#NFe" + key +
         "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/><Transform "
         "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod "
         "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue>"
         "</Reference></SignedInfo><SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA"
         "</X509Certificate></X509Data></KeyInfo></Signature></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
         "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + key +
         "</chNFe><dhRecbto>2025-01-10T10:05:00-03:00</dhRecbto><nProt>135250000000001</nProt>"
         "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
         "</infProt></protNFe></nfeProc>";
}

}  // namespace lumenar::registrations::test::supplier_nfe
