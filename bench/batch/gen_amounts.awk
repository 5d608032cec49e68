# Writes `lines` lire amounts, one a line, the same on every machine: a Park-Miller generator
# (all products stay below 2^53, so every awk computes the same numbers) drives a mix of
# whole amounts of 1 to 9 digits, a quarter with two decimals and an eighth negative.
#   awk -v lines=1000000 -f gen_amounts.awk > amounts.txt
function next_random() {
  state = (state * 48271) % 2147483647
  return state
}
BEGIN {
  state = 20010101
  for (i = 0; i < lines; i++) {
    digits = next_random() % 9 + 1
    amount = (next_random() % 9) + 1
    for (d = 1; d < digits; d++) amount = amount (next_random() % 10)
    kind = next_random() % 8
    if (kind < 2) amount = amount "." sprintf("%02d", next_random() % 100)
    else if (kind == 2) amount = "-" amount
    print amount
  }
}
