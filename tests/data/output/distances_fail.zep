[Profile]
  Title="Jukes and Cantor distances fail for the first sample; the structure holds the second alone"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="saturated"
    SampleSize=2
    SampleData={
      s1 1 AAAA
      s2 1 CCCC
    }
    SampleName="close"
    SampleSize=3
    SampleData={
      c1 2 ACGT
      c2 1 ACGA
    }
  [[Structure]]
    StructureName="one sample"
    NbGroups=1
    Group={
      "close"
    }
