[Profile]
  Title="Names <zz> & 'quotes'"
  NbSamples=3
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a<zz>&'1"
    SampleSize=4
    SampleData={
      h<1 2 ACGTACGTAC
      h&2 1 ACGTACTTAC
      h"3 1 ACCTACGTAA
    }
    SampleName="b>&2'"
    SampleSize=4
    SampleData={
      h<1 1 ACGTACGTAC
      h'4 3 TCGTACGTAC
    }
    SampleName="c</data>3"
    SampleSize=3
    SampleData={
      h'4 1 TCGTACGTAC
      h"3 2 ACCTACGTAA
    }
  [[Structure]]
    StructureName="s<zz>&'"
    NbGroups=1
    Group={
      "a<zz>&'1"
      "b>&2'"
      "c</data>3"
    }
[[Mantel]]
  YMatrix="FST"
  MatrixSize=3
  MatrixNumber=2
  YMatrixLabels={
    "a<zz>&'1" "b>&2'" "c</data>3"
  }
  DistMatMantel={
    0
    10 0
    20 30 0
  }
  UsedYMatrixLabels={
    "a<zz>&'1" "b>&2'" "c</data>3"
  }
