# Writes a DNA project file of random sequences, every one a variant of one random
# ancestor, for the benchmarks and the output comparison.
#
#   awk -v samples=2 -v per_sample=50 -v sites=10000 -v mutations=40 -f make_project.awk
#   awk -v samples=2 -v per_sample=5000 -v sites=1000 -v theta=30 -f make_project.awk
#
# Variables (all optional but samples, per_sample, sites and mutations or theta):
#   seed        the awk random seed (20240521)
#   distinct    0: every sequence its own variant with `mutations` changes; n > 0: per
#               sample n variants with `mutations` changes each, the first n sequences
#               being these and every further one a copy of one of them
#   theta       > 0: the gene copies of all samples descend from the ancestor through one
#               standard neutral coalescent genealogy instead, mutations falling on every
#               branch at rate theta / 2 (a new base at a random site), so that a sample
#               holds as many distinct sequences as a neutral population of that
#               diversity would (haplotypic data only)
#   missing     sites of each sequence turned into '?' (0), at random positions
#   gaps        sites of each sequence turned into '-' (0), at random positions
#   genotypic   1: per_sample individuals of two sequences each (0)
#   phase       GameticPhase of genotypic data (0)
BEGIN {
  if (seed == "") seed = 20240521
  srand(seed)
  split("A C G T", base, " ")
  ancestor = ""
  for (i = 0; i < sites; i++) ancestor = ancestor base[int(rand() * 4) + 1]
  if (theta > 0) genealogy(samples * per_sample)
  print "[Profile]"
  print "  Title=\"pipeline benchmark\""
  print "  NbSamples=" samples
  print "  DataType=DNA"
  print "  GenotypicData=" (genotypic ? 1 : 0)
  if (genotypic) print "  GameticPhase=" (phase ? 1 : 0)
  print "  LocusSeparator=NONE"
  print "  MissingData=\x27?\x27"
  print ""
  print "[Data]"
  print "  [[Samples]]"
  copies = genotypic ? 2 : 1
  for (s = 1; s <= samples; s++) {
    for (d = 1; d <= distinct; d++) variant[d] = mutated()
    print "    SampleName=\"pop" s "\""
    print "    SampleSize=" per_sample
    print "    SampleData={"
    n = 0
    for (h = 1; h <= per_sample; h++) {
      for (c = 1; c <= copies; c++) {
        ++n
        if (theta > 0) seq = descendant(++tip)
        else if (distinct == 0) seq = mutated()
        else if (n <= distinct) seq = variant[n]
        else seq = variant[int(rand() * distinct) + 1]
        if (missing > 0 || gaps > 0) seq = damaged(seq)
        if (c == 1) print "      s" s "_h" h " 1 " seq
        else print "             " seq
      }
    }
    print "    }"
  }
}

function mutated(   seq, m, p) {
  seq = ancestor
  for (m = 0; m < mutations; m++) {
    p = int(rand() * sites) + 1
    seq = substr(seq, 1, p - 1) base[int(rand() * 4) + 1] substr(seq, p + 1)
  }
  return seq
}

function damaged(seq,   m, p) {
  for (m = 0; m < missing + gaps; m++) {
    p = int(rand() * sites) + 1
    seq = substr(seq, 1, p - 1) (m < missing ? "?" : "-") substr(seq, p + 1)
  }
  return seq
}

# The genealogy of n gene copies: tips 1..n, each coalescence a new node above two
# lineages; then the mutations of each branch, as "site base" pairs (none above the
# root).
function genealogy(n,   active, k, t, node, a, b, x, v, m, j) {
  for (v = 1; v <= n; v++) {
    active[v] = v
    age[v] = 0
  }
  k = n
  t = 0
  node = n
  while (k > 1) {
    t += -log(1 - rand()) / (k * (k - 1) / 2)
    a = int(rand() * k) + 1
    x = active[a]
    active[a] = active[k]
    k--
    b = int(rand() * k) + 1
    node++
    age[node] = t
    parent[x] = node
    parent[active[b]] = node
    active[b] = node
  }
  root = node
  for (v = 1; v < root; v++) {
    m = poisson(theta / 2 * (age[parent[v]] - age[v]))
    for (j = 0; j < m; j++) changes[v] = changes[v] " " (int(rand() * sites) + 1) " " base[int(rand() * 4) + 1]
  }
}

# Poisson deviate of a small mean: the product of uniforms.
function poisson(mean,   limit, p, count) {
  limit = exp(-mean)
  p = rand()
  count = 0
  while (p > limit) {
    p *= rand()
    count++
  }
  return count
}

# The sequence of a tip: the ancestor with the mutations of every branch from the root
# down to the tip, the later one winning at a site hit twice. Tips that carry the same
# mutated branches share the sequence, built once.
function descendant(v,   key, path, depth, d, parts, np, j, seq, site) {
  key = ""
  depth = 0
  for (; v != root; v = parent[v]) {
    if (changes[v] == "") continue
    path[++depth] = v
    key = key " " v
  }
  if (key in built) return built[key]
  seq = ancestor
  for (d = depth; d >= 1; d--) {
    np = split(changes[path[d]], parts, " ")
    for (j = 1; j < np; j += 2) {
      site = parts[j]
      seq = substr(seq, 1, site - 1) parts[j + 1] substr(seq, site + 1)
    }
  }
  built[key] = seq
  return seq
}
