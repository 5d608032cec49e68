#!/usr/bin/env python3
"""Writes the table of each region's own currency from Unicode CLDR's supplemental data.

  gen_region_currencies.py SUPPLEMENTAL_DATA_XML OUTPUT

A region's currency is the first one that CLDR lists for it (newest first) with no end date
and that is legal tender; a region without such a currency is left out. The output is a C++
array of {region, currency} pairs sorted by region, for a binary search.
"""

import sys
import xml.etree.ElementTree as ElementTree


def region_currencies(path):
    root = ElementTree.parse(path).getroot()
    table = {}
    for region in root.iterfind("./currencyData/region"):
        for currency in region.iterfind("currency"):
            if "to" in currency.attrib or currency.get("tender") == "false":
                continue
            table[region.get("iso3166")] = currency.get("iso4217")
            break
    return dict(sorted(table.items()))


def main():
    source, output = sys.argv[1:3]
    table = region_currencies(source)
    lines = ["// Generated from %s by platform/web/gen_region_currencies.py." % source,
             "// {ISO 3166 region, ISO 4217 currency}, sorted by region.",
             "constexpr std::pair<std::string_view, std::string_view> kRegionCurrencies[] = {"]
    lines += ['    {"%s", "%s"},' % pair for pair in table.items()]
    lines.append("};")
    with open(output, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
