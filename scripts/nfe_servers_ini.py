#!/usr/bin/env python3
"""Writes the NF-e servers files (nfeServidoresProd.ini, nfeServidoresHom.ini)
from the two tables of the states' authorisers and their service addresses
(model 55, layout 4.00).

Usage: nfe_servers_ini.py AUTORIZADORES.csv SERVICOS.csv OUTPUT_FOLDER

A section per state with the addresses of the authoriser that serves it, plus
the contingency authorisers SVCAN and SVCRS and the national environment AN;
keys are the services' names of the component (manual 6.0). The first line
names the national portal's web-services page of the environment, which the
program checks when it refreshes these files.
"""
import csv
import os
import sys

KEYS = {
    "NfeStatusServico": "NfeStatusServico4",
    "NfeConsultaProtocolo": "NfeConsulta4",
    "NfeInutilizacao": "NfeInutilizacao4",
    "NfeAutorizacao": "NfeRecepcao4",
    "NfeRetAutorizacao": "NfeRetRecepcao4",
    "NfeConsultaCadastro": "CadConsulta4",
    "RecepcaoEvento": "nfeRecepcaoEvento4",
}
# Kept equal to the portal addresses in nfe_services/servers_refresh.cpp.
PORTAL = {
    "producao": "https://www.nfe.fazenda.gov.br/portal/webServices.aspx",
    "homologacao": "https://hom.nfe.fazenda.gov.br/portal/webServices.aspx",
}
FILES = {"producao": "nfeServidoresProd.ini", "homologacao": "nfeServidoresHom.ini"}
EXTRA_SECTIONS = ["SVCAN", "SVCRS", "AN"]


def main(autorizadores_csv, servicos_csv, output):
    with open(autorizadores_csv, newline="", encoding="utf-8") as f:
        autorizador = {row["uf"]: row["autorizador"] for row in csv.DictReader(f, delimiter=";")}
    with open(servicos_csv, newline="", encoding="utf-8") as f:
        servicos = list(csv.DictReader(f, delimiter=";"))
    states = sorted(uf for uf in autorizador if len(uf) == 2 and uf != "AN")
    for ambiente, name in FILES.items():
        lines = ["endereco=" + PORTAL[ambiente], ""]
        for section in states + EXTRA_SECTIONS:
            served_by = autorizador.get(section, section)
            lines.append("[%s]" % section)
            for row in servicos:
                if row["autorizador"] == served_by and row["ambiente"] == ambiente and row["servico"] in KEYS:
                    lines.append("%s=%s" % (KEYS[row["servico"]], row["url"]))
            lines.append("")
        with open(os.path.join(output, name), "w", encoding="utf-8", newline="\r\n") as out:
            out.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:4])
