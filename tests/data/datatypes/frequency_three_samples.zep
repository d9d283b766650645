[Profile]
  Title="three samples of haplotype frequencies"
  NbSamples=3
  DataType=FREQUENCY
  GenotypicData=0
  Frequency=ABS

[Data]
  [[HaplotypeDefinition]]
    HaplListName="list1"
    HaplList={
      h1
      h2
      h3
    }
  [[Samples]]
    SampleName="A"
    SampleSize=10
    SampleData={
      h1 6
      h2 3
      h3 1
    }
    SampleName="B"
    SampleSize=8
    SampleData={
      h1 2
      h2 2
      h3 4
    }
    SampleName="C"
    SampleSize=12
    SampleData={
      h1 4
      h2 8
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "A"
      "B"
      "C"
    }
