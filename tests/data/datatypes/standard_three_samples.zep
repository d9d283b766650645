[Profile]
  Title="three samples of standard haplotypes at four loci"
  NbSamples=3
  DataType=STANDARD
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="North"
    SampleSize=10
    SampleData={
      n1 4 A1 B1 C1 D1
      n2 3 A1 B2 C1 D2
      n3 2 A2 B1 C2 ?
      n4 1 A1 B1 C3 D1
    }
    SampleName="South"
    SampleSize=8
    SampleData={
      s1 2 A2 B1 C2 D1
      s2 3 A2 B3 C2 D2
      s3 1 A1 B2 C1 ?
      s4 2 A3 B3 C2 D3
    }
    SampleName="West"
    SampleSize=6
    SampleData={
      w1 3 A1 B1 C1 D1
      w2 2 A2 B3 C2 D2
      w3 1 A3 B1 C1 D1
    }

[[Structure]]
  StructureName="one group"
  NbGroups=1
  Group={
    "North"
    "South"
    "West"
  }
